/*
 * Moves lines from a blocking stream to a queue that another thread polls with next(). The reader
 * thread is detached and holds its own share of the State, but it uses the stream by reference, so
 * the stream must outlive the thread.
 */
#include "app/automation/command_channel.h"

#include <thread>

namespace okey::automation {

CommandChannel::CommandChannel(std::istream& in, std::function<void()> wake)
    : m_state(std::make_shared<State>()) {
    m_state->wake = std::move(wake);
    std::thread([state = m_state, &in] {
        std::string line;
        bool open = true;
        while (open) {
            open = static_cast<bool>(std::getline(in, line));
            std::lock_guard lock(state->mutex);
            // The destructor sets this under the same lock, so wake is not called once the
            // destructor has returned.
            if (state->closed) return;
            if (open)
                state->lines.push_back(line);
            else
                state->eof = true;
            // Runs with the mutex held: a wake that called next() or ended() would deadlock.
            state->wake();
        }
    }).detach();
}

CommandChannel::~CommandChannel() {
    std::lock_guard lock(m_state->mutex);
    m_state->closed = true;
}

std::optional<std::string> CommandChannel::next() {
    std::lock_guard lock(m_state->mutex);
    if (m_state->lines.empty()) return std::nullopt;
    std::string l = std::move(m_state->lines.front());
    m_state->lines.pop_front();
    return l;
}

bool CommandChannel::ended() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->eof && m_state->lines.empty();
}

}  // namespace okey::automation
