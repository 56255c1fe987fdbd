#pragma once

#include <cstdint>
#include <string_view>

#include "platform/format/format_error.h"

namespace okey::fmt {

// Strict integer reads of invariant decimal text: an optional '-' or '+', then digits only, no
// spaces and nothing after. Bad text and values out of the type's range throw FormatError naming
// the text.
std::int16_t parseInt16(std::string_view text);
std::int32_t parseInt32(std::string_view text);
std::int64_t parseInt64(std::string_view text);
std::uint8_t parseByte(std::string_view text);

}  // namespace okey::fmt
