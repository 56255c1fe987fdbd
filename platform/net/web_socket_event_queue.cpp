/*
 * Each push method packs its event into one shared queue under the mutex, then signals the wake
 * callback; poll later takes events out one at a time and calls the matching handler on its own
 * caller's thread.
 */
#include "platform/net/web_socket_event_queue.h"

#include <utility>

namespace okey {

void WebSocketEventQueue::pushOpen() {
    push({Kind::open, {}, 0});
}

void WebSocketEventQueue::pushError(std::string text) {
    push({Kind::error, std::move(text), 0});
}

void WebSocketEventQueue::pushClose(int code) {
    push({Kind::close, {}, code});
}

void WebSocketEventQueue::pushMessage(std::string bytes) {
    push({Kind::message, std::move(bytes), 0});
}

void WebSocketEventQueue::setWakeCallback(std::function<void()> wake) {
    std::lock_guard lock(m_mutex);
    // Events already queued trigger no wake here; an empty function turns waking off.
    m_wake = std::move(wake);
}

void WebSocketEventQueue::push(Event event) {
    std::function<void()> wake;
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back(std::move(event));
        // Copied under the lock but called after it is released, since a callback that polls or
        // pushes would otherwise deadlock on the mutex.
        wake = m_wake;
    }
    if (wake) wake();
}

std::size_t WebSocketEventQueue::poll(const WebSocketEvents& events) {
    // Only what is queued now: a server that never stops sending must not keep the frame loop
    // in here.
    std::size_t pending;
    {
        std::lock_guard lock(m_mutex);
        pending = m_events.size();
    }
    std::size_t delivered = 0;
    // With three queued, if the first handler polls and drains two, this call returns 1.
    for (; delivered < pending; ++delivered) {
        Event event;
        {
            std::lock_guard lock(m_mutex);
            if (m_events.empty()) break;  // a handler polled from inside this drain
            event = std::move(m_events.front());
            // Removed before its handler runs, so a throwing handler loses only its own event.
            m_events.pop_front();
        }
        switch (event.kind) {
            case Kind::open:
                if (events.open) events.open();
                break;
            case Kind::error:
                if (events.error) events.error(std::move(event.text));
                break;
            case Kind::close:
                if (events.close) events.close(event.code);
                break;
            case Kind::message:
                if (events.message) events.message(std::move(event.text));
                break;
        }
    }
    // Events whose handler is empty count too.
    return delivered;
}

}  // namespace okey
