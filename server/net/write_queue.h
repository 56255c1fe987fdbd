#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace okey::server {

// The frames waiting for a client to read them, bounded in bytes: a client that reads slower
// than the server writes would otherwise hold any amount of the server's memory.
class WriteQueue {
  public:
    static constexpr size_t kMaxBytes = 1024 * 1024;

    // False, and nothing queued, when the frame would take the queue past its bound.
    bool push(std::string frame) {
        if (m_bytes + frame.size() > kMaxBytes) return false;
        m_bytes += frame.size();
        m_frames.push_back(std::move(frame));
        return true;
    }
    const std::string& front() const { return m_frames.front(); }
    void pop() {
        m_bytes -= m_frames.front().size();
        m_frames.pop_front();
    }
    bool empty() const { return m_frames.empty(); }
    size_t size() const { return m_frames.size(); }
    size_t bytes() const { return m_bytes; }
    void clear() {
        m_frames.clear();
        m_bytes = 0;
    }

  private:
    std::deque<std::string> m_frames;
    size_t m_bytes = 0;
};

}  // namespace okey::server
