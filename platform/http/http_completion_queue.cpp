/*
 * Passes finished requests from the threads that push them to the thread that polls, in first-in,
 * first-out order under one mutex. Wake and completion callbacks both run with the mutex released.
 */
#include "platform/http/http_completion_queue.h"

#include <utility>

namespace okey {

void HttpCompletionQueue::push(Completion completion) {
    std::function<void()> wake;
    {
        std::lock_guard lock(m_mutex);
        m_completions.push_back(std::move(completion));
        wake = m_wake;
    }
    // Called on a copy outside the lock, so a wake function may use this queue without deadlock.
    if (wake) wake();
}

void HttpCompletionQueue::setWakeCallback(std::function<void()> wake) {
    std::lock_guard lock(m_mutex);
    m_wake = std::move(wake);
}

std::size_t HttpCompletionQueue::poll() {
    std::size_t pending;
    {
        std::lock_guard lock(m_mutex);
        // Fixes the limit up front: answers that arrive while callbacks run wait for the next
        // poll, so this loop ends.
        pending = m_completions.size();
    }
    std::size_t ran = 0;
    for (std::size_t i = 0; i < pending; ++i) {
        Completion completion;
        {
            std::lock_guard lock(m_mutex);
            if (m_completions.empty()) break;  // a callback polled from inside this one
            completion = std::move(m_completions.front());
            m_completions.pop_front();
        }
        // Cancelling happens on this thread too, so this check cannot race with it.
        if (completion.cancelled->load() || !completion.callback) continue;
        ++ran;
        completion.callback(std::move(completion.response));
    }
    return ran;
}

}  // namespace okey
