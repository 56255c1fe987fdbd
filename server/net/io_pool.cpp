/*
 * Runs a fixed set of event loops, one thread each, and deals them out in turn.
 */
#include "server/net/io_pool.h"

#include <thread>

#include "server/log.h"

namespace okey::server {

IoPool::IoPool(int threads) {
    for (int i = 0; i < std::max(1, threads); ++i) {
        // One thread runs each loop; others still post to it safely.
        m_loops.push_back(std::make_unique<boost::asio::io_context>(1));
        // Without a guard, run would return as soon as its loop had no work.
        m_guards.push_back(boost::asio::make_work_guard(*m_loops.back()));
    }
}

IoPool::~IoPool() = default;

boost::asio::io_context& IoPool::next() {
    return *m_loops[m_next++ % m_loops.size()];
}

void IoPool::run() {
    auto loop = [](boost::asio::io_context& io) {
        // After a handler has thrown, io_context::run may be called again without a restart.
        for (;;) {
            try {
                io.run();
                return;
            } catch (const std::exception& e) {
                logLine(std::string("event loop: ") + e.what());
            }
        }
    };
    std::vector<std::thread> threads;
    for (size_t i = 1; i < m_loops.size(); ++i) threads.emplace_back(loop, std::ref(*m_loops[i]));
    loop(*m_loops.front());
    for (auto& t : threads) t.join();
}

void IoPool::stop() {
    // Handlers still queued are not run; each thread leaves its loop and run can join it.
    for (auto& io : m_loops) io->stop();
}

}  // namespace okey::server
