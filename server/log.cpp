/*
 * Writes log lines straight to the standard error descriptor, one caller at a time.
 */
#include "server/log.h"

#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>

namespace okey::server {

void logLine(std::string_view line) {
    static std::mutex mutex;
    std::string whole(line);
    whole += '\n';
    // Held for the whole loop: after a partial write, another thread's line could otherwise land
    // in the middle.
    std::lock_guard lock(mutex);
    const char* data = whole.data();
    size_t left = whole.size();
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // nowhere to log to: nothing else to do
        data += written;
        left -= static_cast<size_t>(written);
    }
}

}  // namespace okey::server
