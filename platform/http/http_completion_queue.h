#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/http/http_client.h"

namespace okey {

// Finished requests on their way to the UI thread. Callbacks come back here even when cancelled,
// so they are only ever run and destroyed on the UI thread.
class HttpCompletionQueue {
  public:
    struct Completion {
        std::shared_ptr<std::atomic<bool>> cancelled;
        HttpClient::Callback callback;
        HttpResponse response;
    };

    void push(Completion completion);
    // Runs the callbacks of the requests not cancelled among those finished when it was called.
    std::size_t poll();
    void setWakeCallback(std::function<void()> wake);

  private:
    std::mutex m_mutex;
    std::deque<Completion> m_completions;
    std::function<void()> m_wake;
};

}  // namespace okey
