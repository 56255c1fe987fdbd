/*
 * Applies the Gregorian leap-year rule: 1900 is a common year, 2000 a leap year.
 */
#include "platform/format/date_time.h"

namespace okey::fmt {

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Guards the table index; 0 admits no day.
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace okey::fmt
