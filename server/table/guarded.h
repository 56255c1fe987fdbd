#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <string>

#include "server/log.h"

namespace okey::server {

// Work that a table runs from its strand (a posted call, a timer): whatever it throws is logged
// and ends nothing else, neither the event loop that runs every table nor the next piece of work.
template <typename Work>
void guarded(int64_t tableId, const char* what, Work&& work) {
    try {
        work();
    } catch (const std::exception& e) {
        logLine("table " + std::to_string(tableId) + ": " + what + " failed: " + e.what());
    } catch (...) {
        logLine("table " + std::to_string(tableId) + ": " + what + " failed");
    }
}

// A duration setting in seconds, as the timers take it.
inline std::chrono::milliseconds fromSeconds(double seconds) {
    return std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000.0));
}

}  // namespace okey::server
