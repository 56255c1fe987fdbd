#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/http/http_client.h"
#include "platform/http/http_completion_queue.h"

namespace okey {

// An HttpClient for logic tests: nothing goes on the network; the test answers each request
// and its callback runs on the next poll, exactly as with the real client.
class FakeHttpClient final : public HttpClient {
  public:
    [[nodiscard]] HttpRequest get(const std::string& url, Callback callback) override;
    std::size_t poll() override { return m_completions.poll(); }
    void setWakeCallback(std::function<void()> wake) override;

    // Every address asked for, in order, answered or not.
    const std::vector<std::string>& requestedUrls() const { return m_requestedUrls; }
    // Requests not answered yet, including those whose caller has cancelled.
    std::size_t unansweredCount() const { return m_unanswered.size(); }
    bool isCancelled(const std::string& url) const;
    // Answers the oldest unanswered request for the address; false when there is none.
    bool respond(const std::string& url, HttpResponse response);

  private:
    struct Unanswered {
        std::string url;
        std::shared_ptr<std::atomic<bool>> cancelled;
        Callback callback;
    };

    HttpCompletionQueue m_completions;
    std::vector<std::string> m_requestedUrls;
    std::vector<Unanswered> m_unanswered;
};

}  // namespace okey
