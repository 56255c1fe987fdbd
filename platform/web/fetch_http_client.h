#pragma once

#include <functional>
#include <string>

#include "platform/http/http_client.h"
#include "platform/http/http_completion_queue.h"

struct emscripten_fetch_t;

namespace okey {

// HTTPS GET through the browser's fetch: the browser verifies the certificate against its own
// trust store and follows redirects; only https addresses are asked for. Finished requests wait
// in the completion queue for poll(), as the desktop client's do.
class FetchHttpClient final : public HttpClient {
  public:
    explicit FetchHttpClient(HttpClientConfig config = {});
    ~FetchHttpClient() override;
    FetchHttpClient(const FetchHttpClient&) = delete;
    FetchHttpClient& operator=(const FetchHttpClient&) = delete;

    [[nodiscard]] HttpRequest get(const std::string& url, Callback callback) override;
    std::size_t poll() override;
    void setWakeCallback(std::function<void()> wake) override;

    // The content type among a response's raw header lines; empty when none.
    static std::string contentTypeOf(const std::string& headerLines);

  private:
    struct Transfer;
    static void finished(::emscripten_fetch_t* fetch, bool succeeded);

    HttpClientConfig m_config;
    HttpCompletionQueue m_completions;
};

}  // namespace okey
