#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/http/http_client.h"

namespace okey {

// HTTPS GET through libcurl on a few worker threads. The peer's certificate and host name are
// always verified (system authorities plus the configured extra CA file); only https is spoken,
// redirects included. Destroying it abandons what is still running and joins the workers.
class CurlHttpClient final : public HttpClient {
  public:
    explicit CurlHttpClient(HttpClientConfig config = {});
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    [[nodiscard]] HttpRequest get(const std::string& url, Callback callback) override;
    std::size_t poll() override;
    void setWakeCallback(std::function<void()> wake) override;

  private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace okey
