#pragma once

#include <chrono>
#include <thread>

#include "tests/e2e/patience.h"

namespace okey::cluster_test {

// Waits for `done` as long as a busy machine may need; false when it never came.
template <typename Done>
bool eventually(Done done) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(e2e::kPatienceSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

}  // namespace okey::cluster_test
