#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <memory>
#include <vector>

namespace okey::server {

// The server's event loops: one io_context per thread. A connection stays on the loop that
// accepted it, and a table on the loop of the player who opened it, so a move, the table's
// answer and the frames it sends hand over to each other on one thread instead of waking
// another (and queueing behind one scheduler's lock shared by all).
class IoPool {
  public:
    explicit IoPool(int threads);
    ~IoPool();
    IoPool(const IoPool&) = delete;
    IoPool& operator=(const IoPool&) = delete;

    // The loops in turn, for new connections.
    boost::asio::io_context& next();
    boost::asio::io_context& first() { return *m_loops.front(); }
    // Runs every loop, one on the calling thread, until stop; a handler that throws ends only
    // its own piece of work: the loop logs it and goes on.
    void run();
    void stop();

  private:
    using Guard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;
    std::vector<std::unique_ptr<boost::asio::io_context>> m_loops;
    std::vector<Guard> m_guards;
    size_t m_next = 0;  // used by the accepting strand alone
};

}  // namespace okey::server
