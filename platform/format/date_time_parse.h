#pragma once

#include <optional>
#include <string_view>

#include "platform/format/date_time.h"
#include "platform/format/format_error.h"

namespace okey::fmt {

struct ZonedDateTime {
    DateTime dateTime;                    // as written in the text
    std::optional<int> utcOffsetMinutes;  // "Z" is 0; none when the text names no zone
};

// Reads the date-time texts servers send:
//   ISO 8601  "2024-03-05", "2024-03-05T14:07", "2024-03-05T14:07:09", with optional fractional
//             seconds (".5", ".1234567") and an optional zone ("Z", "+03:00", "+0300", "-05");
//             a space may stand for the 'T';
//   Turkish   "05.03.2024", "05.03.2024 14:07", "05.03.2024 14:07:09".
// Anything else, and dates that do not exist (30 February, hour 24), throw FormatError.
ZonedDateTime parseZonedDateTime(std::string_view text);
// The same, the zone checked and dropped.
DateTime parseDateTime(std::string_view text);

}  // namespace okey::fmt
