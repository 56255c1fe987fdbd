#pragma once

#include <string_view>

namespace okey::fmt {

// Whether `part` occurs anywhere in `text`; an empty part always does. (std::string_view gains
// contains only with C++23.)
inline bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace okey::fmt
