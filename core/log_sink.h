#pragma once

#include <functional>
#include <string_view>

namespace okey {

// Where informational log lines go. Release builds leave it empty, which switches logging off;
// nothing the game does depends on a line being written.
using LogSink = std::function<void(std::string_view line)>;

}  // namespace okey
