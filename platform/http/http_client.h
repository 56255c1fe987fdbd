#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace okey {

struct HttpResponse {
    long status = 0;  // 0 when no answer arrived
    std::string body;
    std::string contentType;
    // Why no answer arrived (or was refused); empty when the server answered, whatever status.
    std::string error;

    bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

struct HttpClientConfig {
    // A PEM file of one more certificate authority to trust besides the system's.
    std::string extraCaFile;
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds totalTimeout{30000};
    // A larger body is refused, so a wrong address cannot fill memory.
    std::size_t maxBodyBytes = 8 * 1024 * 1024;
    long maxRedirects = 5;
    int workers = 4;
};

// The caller's hold on one request. When it is cancelled or destroyed the callback is never
// called, so a view that asked for a picture may go away at any time.
class HttpRequest {
  public:
    HttpRequest() = default;
    explicit HttpRequest(std::shared_ptr<std::atomic<bool>> cancelled)
        : m_cancelled(std::move(cancelled)) {}
    ~HttpRequest() { cancel(); }
    HttpRequest(HttpRequest&&) noexcept = default;
    HttpRequest& operator=(HttpRequest&& other) noexcept {
        if (this != &other) {
            cancel();
            m_cancelled = std::move(other.m_cancelled);
        }
        return *this;
    }

    void cancel() {
        if (m_cancelled) m_cancelled->store(true);
        m_cancelled.reset();
    }

  private:
    std::shared_ptr<std::atomic<bool>> m_cancelled;
};

// HTTPS GET only. Requests run off the UI thread; their callbacks run in poll(), on the UI
// thread, in the order the requests finished.
class HttpClient {
  public:
    using Callback = std::function<void(HttpResponse)>;

    virtual ~HttpClient() = default;

    [[nodiscard]] virtual HttpRequest get(const std::string& url, Callback callback) = 0;
    // Runs the callbacks of the requests finished so far; returns how many ran.
    virtual std::size_t poll() = 0;
    // Called from a worker thread each time a request finishes, so a sleeping UI loop wakes.
    virtual void setWakeCallback(std::function<void()> wake) = 0;
};

// The address without its query and fragment, for logs and error texts: a query may carry an
// access token.
std::string urlWithoutQuery(const std::string& url);

}  // namespace okey
