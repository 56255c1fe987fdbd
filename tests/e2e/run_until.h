#pragma once

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <functional>

#include "tests/e2e/patience.h"
#include "tests/e2e/server_process.h"

namespace okey::e2e {

// Turns the clients' io until `done` holds; false when the server ended first, or after the
// patience of a hung test.
inline bool runUntil(boost::asio::io_context& io, const ServerProcess& server,
                     const std::function<bool()>& done) {
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(kPatienceSeconds);
    while (!done() && server.running() && std::chrono::steady_clock::now() < end) {
        io.restart();
        io.run_for(std::chrono::milliseconds(5));
    }
    return done();
}

}  // namespace okey::e2e
