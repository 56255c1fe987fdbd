/*
 * Accepts connections on a loopback port the system picks, opens a matching one to the target for
 * each, and carries the bytes across late. The acceptor thread gives a link two pumps, one per
 * direction, and a pump runs a reader thread that queues timed chunks and a writer thread that
 * sends them when due. The relay's mutex guards the lists of pumps and sockets, a pump's own mutex
 * guards its queue, and where both are needed the relay's is taken first. Teardown goes in order:
 * acceptor, pumps, then descriptors.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace okey::e2e {

// A slow link on loopback: a TCP relay that passes every byte on to the target port on
// 127.0.0.1, each chunk as it was read but `delay` later, in both directions and in order (TLS
// and WebSocket frames go through untouched, only late). Closing one side closes the other once
// what was read before has gone through.
class DelayRelay {
  public:
    DelayRelay(std::uint16_t targetPort, std::chrono::milliseconds delay)
        : m_target(targetPort), m_delay(delay) {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        if (m_listen < 0) throw std::runtime_error("relay: no socket");
        const int on = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // Port 0 lets the kernel choose a free port; getsockname then writes the chosen one back
        // into `a`, which is where port() gets its answer.
        sockaddr_in a = loopback(0);
        socklen_t len = sizeof a;
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(m_listen, 16) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            throw std::runtime_error("relay: cannot listen on loopback");
        m_port = ntohs(a.sin_port);
        // Started last, because the loop uses m_listen and the accept must find a listening
        // socket.
        m_acceptor = std::thread([this] { acceptLoop(); });
    }

    ~DelayRelay() {
        // The flag is set before the shutdown that wakes a blocked accept, and the join comes
        // before the pumps are taken, so no new link can be added behind the destructor's back.
        m_stopping = true;
        ::shutdown(m_listen, SHUT_RDWR);
        m_acceptor.join();
        ::close(m_listen);
        std::vector<std::unique_ptr<Pump>> pumps;
        {
            // The lock covers the move alone, not the joins in stop(), which may take a while.
            std::lock_guard lock(m_mutex);
            pumps = std::move(m_pumps);
        }
        for (auto& p : pumps) p->stop();
        pumps.clear();
        // Closed only once no pump can touch them any more.
        for (const int fd : m_sockets) ::close(fd);
    }

    DelayRelay(const DelayRelay&) = delete;
    DelayRelay& operator=(const DelayRelay&) = delete;

    std::uint16_t port() const { return m_port; }
    // Bytes read and not yet passed on, in both directions of every link.
    std::size_t held() const {
        std::lock_guard lock(m_mutex);
        std::size_t n = 0;
        // Takes each pump's mutex while holding the relay's; a pump never takes the relay's, so
        // the two cannot deadlock.
        for (const auto& p : m_pumps) n += p->held();
        return n;
    }
    // Counts links opened since the start; a link that ends is not subtracted.
    int links() const { return m_links; }

  private:
    using Clock = std::chrono::steady_clock;

    static sockaddr_in loopback(std::uint16_t port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }

    // One direction of one link: a reader that stamps each chunk and a writer that sends it
    // when its time has come.
    class Pump {
      public:
        Pump(int from, int to, std::chrono::milliseconds delay) : m_from(from), m_to(to) {
            // The threads start in the constructor body, when the mutex, the queue and the flags
            // they use already exist.
            m_reader = std::thread([this, delay] {
                std::vector<char> buf(64 * 1024);
                while (true) {
                    const ssize_t n = ::recv(m_from, buf.data(), buf.size(), 0);
                    std::lock_guard lock(m_mutex);
                    // End of stream (0) and an error (-1) are treated alike: the reader leaves,
                    // and the writer still drains what is queued.
                    if (n <= 0) {
                        m_ended = true;
                        m_wake.notify_all();
                        return;
                    }
                    // The delay is the same for all chunks, so due times follow reading order and
                    // the front of the queue is due first. With a delay of 50 ms, chunks read at 0
                    // and 3 ms are due at 50 and 53 ms.
                    m_chunks.push_back({Clock::now() + delay, std::string(buf.data(), n)});
                    m_held += static_cast<std::size_t>(n);
                    m_wake.notify_all();
                }
            });
            m_writer = std::thread([this] {
                std::unique_lock lock(m_mutex);
                while (true) {
                    m_wake.wait(lock, [this] { return m_stopped || m_ended || !m_chunks.empty(); });
                    if (m_stopped) return;
                    if (m_chunks.empty()) break;  // ended, and all went through
                    const auto due = m_chunks.front().due;
                    if (Clock::now() < due) {
                        // Waits for the due time or a stop; a newly queued chunk does not cut the
                        // wait short, since it is due no earlier than the front one.
                        m_wake.wait_until(lock, due, [this] { return m_stopped; });
                        continue;
                    }
                    Chunk c = std::move(m_chunks.front());
                    m_chunks.pop_front();
                    // Unlocked while sending, so a send that blocks on a full socket does not keep
                    // the reader from queueing or held() from answering.
                    lock.unlock();
                    std::size_t sent = 0;
                    while (sent < c.bytes.size()) {
                        // send may take part of the chunk, so the loop goes on from `sent`.
                        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead
                        // of a SIGPIPE that would end the process.
                        const ssize_t n = ::send(m_to, c.bytes.data() + sent, c.bytes.size() - sent,
                                                 MSG_NOSIGNAL);
                        if (n <= 0) break;
                        sent += static_cast<std::size_t>(n);
                    }
                    lock.lock();
                    // Subtracted after the send, so a chunk on its way out still counts as held.
                    m_held -= c.bytes.size();
                }
                ::shutdown(m_to, SHUT_WR);
            });
        }
        void stop() {
            {
                std::lock_guard lock(m_mutex);
                m_stopped = true;
                m_wake.notify_all();
            }
            ::shutdown(m_from, SHUT_RDWR);
            ::shutdown(m_to, SHUT_RDWR);
            m_reader.join();
            m_writer.join();
        }
        std::size_t held() const {
            std::lock_guard lock(m_mutex);
            return m_held;
        }

      private:
        struct Chunk {
            Clock::time_point due;
            std::string bytes;
        };
        int m_from, m_to;
        mutable std::mutex m_mutex;
        std::condition_variable m_wake;
        std::deque<Chunk> m_chunks;
        std::size_t m_held = 0;
        bool m_ended = false;
        bool m_stopped = false;
        std::thread m_reader, m_writer;
    };

    void acceptLoop() {
        while (!m_stopping) {
            const int client = ::accept(m_listen, nullptr, nullptr);
            if (client < 0) return;
            const int server = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a = loopback(m_target);
            if (server < 0 || ::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
                ::close(client);
                if (server >= 0) ::close(server);
                // When the target cannot be reached the client is simply closed, and the relay
                // goes on accepting.
                continue;
            }
            // Without this, Nagle's algorithm could hold small chunks back and add a delay of its
            // own to the configured one.
            const int on = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            std::lock_guard lock(m_mutex);
            m_pumps.push_back(std::make_unique<Pump>(client, server, m_delay));
            m_pumps.push_back(std::make_unique<Pump>(server, client, m_delay));
            m_sockets.push_back(client);
            m_sockets.push_back(server);
            ++m_links;
        }
    }

  private:
    std::uint16_t m_target;
    std::chrono::milliseconds m_delay;
    int m_listen = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_links{0};
    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<Pump>> m_pumps;
    // Owned by the relay and kept open until its destructor, even after a link has ended. Both
    // pumps of a link use the same two descriptors, and closing one early could let its number be
    // reused under a running pump.
    std::vector<int> m_sockets;
    std::thread m_acceptor;
};

}  // namespace okey::e2e
