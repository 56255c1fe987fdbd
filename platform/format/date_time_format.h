#pragma once

#include <string>
#include <string_view>

#include "platform/format/date_time.h"
#include "platform/format/format_error.h"

namespace okey::fmt {

// The date and time with a pattern of the forms the game shows ("HH:mm", "dd.MM.yyyy",
// "dd.MM.yy HH:mm:ss", "yy.MM.dd HH:mm", "yyyy.MM.dd HH:mm"): yyyy, yy, MM, dd, HH, mm, ss and fff
// (milliseconds) are replaced, every other non-letter is copied. Another run of letters is a
// mistake of the caller and throws FormatError.
std::string formatDateTime(const DateTime& dateTime, std::string_view pattern);

}  // namespace okey::fmt
