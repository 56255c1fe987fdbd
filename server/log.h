#pragma once

#include <string_view>

namespace okey::server {

// Writes one line to the server's log (standard error) in a single write, so lines from
// several threads never interleave.
void logLine(std::string_view line);

}  // namespace okey::server
