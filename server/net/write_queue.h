#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace okey::server {

// The frames waiting for a client to read them, bounded in bytes: a client that reads slower
// than the server writes would otherwise hold any amount of the server's memory. An empty queue
// holds no memory at all (a deque keeps a block even then, in every idle connection).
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
    const std::string& front() const { return m_frames[m_head]; }
    void pop() {
        m_bytes -= m_frames[m_head].size();
        std::string().swap(m_frames[m_head]);
        if (++m_head == m_frames.size()) return clear();
        // A queue that never quite drains must not keep every sent frame's slot.
        if (m_head >= 64 && m_head * 2 >= m_frames.size()) {
            m_frames.erase(m_frames.begin(), m_frames.begin() + static_cast<ptrdiff_t>(m_head));
            m_head = 0;
        }
    }
    bool empty() const { return m_head == m_frames.size(); }
    size_t size() const { return m_frames.size() - m_head; }
    size_t bytes() const { return m_bytes; }
    void clear() {
        std::vector<std::string>().swap(m_frames);
        m_head = 0;
        m_bytes = 0;
    }

  private:
    // Frames before m_head are sent; the vector is dropped once all are.
    std::vector<std::string> m_frames;
    size_t m_head = 0;
    size_t m_bytes = 0;
};

}  // namespace okey::server
