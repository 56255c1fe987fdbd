#pragma once

namespace okey::fmt {

// A calendar date and wall-clock time, without a zone; the clock gives the local one.
struct DateTime {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    friend bool operator==(const DateTime&, const DateTime&) = default;
};

bool isLeapYear(int year);
int daysInMonth(int year, int month);

}  // namespace okey::fmt
