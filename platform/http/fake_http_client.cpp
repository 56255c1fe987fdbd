/*
 * Stands in for the network by keeping each request until respond() supplies its answer. The
 * answer goes into an HttpCompletionQueue, so the callback runs in poll(), not inside respond().
 */
#include "platform/http/fake_http_client.h"

#include <algorithm>
#include <utility>

namespace okey {

HttpRequest FakeHttpClient::get(const std::string& url, Callback callback) {
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    m_requestedUrls.push_back(url);
    m_unanswered.push_back({url, cancelled, std::move(callback)});
    return HttpRequest(cancelled);
}

void FakeHttpClient::setWakeCallback(std::function<void()> wake) {
    m_completions.setWakeCallback(std::move(wake));
}

// Looks at the oldest unanswered request for the address; once that is answered, its flag can no
// longer be seen here.
bool FakeHttpClient::isCancelled(const std::string& url) const {
    const auto it = std::find_if(m_unanswered.begin(), m_unanswered.end(),
                                 [&](const Unanswered& u) { return u.url == url; });
    return it != m_unanswered.end() && it->cancelled->load();
}

bool FakeHttpClient::respond(const std::string& url, HttpResponse response) {
    const auto it = std::find_if(m_unanswered.begin(), m_unanswered.end(),
                                 [&](const Unanswered& u) { return u.url == url; });
    if (it == m_unanswered.end()) return false;
    // A cancelled request can be answered too: respond() returns true, and poll() then skips the
    // callback.
    m_completions.push({std::move(it->cancelled), std::move(it->callback), std::move(response)});
    m_unanswered.erase(it);
    return true;
}

}  // namespace okey
