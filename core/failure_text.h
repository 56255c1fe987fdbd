#pragma once

#include <exception>
#include <string>

namespace okey {

// "okey::json::JsonError: no member ..." — the failure's type and message, as the server's error
// report carries it, so a report names the kind of fault and not only its words.
std::string failureText(const std::exception& e);
// The same for whatever was thrown; "unknown failure" for what is no std::exception.
std::string failureText(std::exception_ptr failure);

}  // namespace okey
