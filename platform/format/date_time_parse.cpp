/*
 * Parses a date text in one forward pass, throwing at the first mismatch. Two digits are read
 * before the form is known: a dot after them makes them the day, otherwise they are the first half
 * of the year. Calendar ranges are checked once the whole text has been consumed.
 */
#include "platform/format/date_time_parse.h"

#include <string>

#include "platform/format/format_error.h"

namespace okey::fmt {
namespace {

// Holds a view, not a copy, so the text must outlive the reader. The peeks test for the end first,
// which makes a text that stops early an ordinary mismatch.
class Reader {
  public:
    explicit Reader(std::string_view text) : m_text(text) {}

    bool atEnd() const { return m_pos == m_text.size(); }
    bool peek(char c) const { return !atEnd() && m_text[m_pos] == c; }
    bool peekDigit() const { return !atEnd() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9'; }
    bool accept(char c) {
        if (!peek(c)) return false;
        ++m_pos;
        return true;
    }
    void expect(char c) {
        if (!accept(c)) fail();
    }
    // Exactly `count` digits.
    int digits(int count) {
        int value = 0;
        for (int i = 0; i < count; ++i) {
            if (!peekDigit()) fail();
            value = value * 10 + (m_text[m_pos++] - '0');
        }
        return value;
    }
    // One to nine digits of a fraction of a second, as milliseconds (further digits cut off).
    int fractionAsMilliseconds() {
        int value = 0;
        int count = 0;
        while (peekDigit()) {
            // Only the first three digits count: "1234567" gives 123, and "5" is scaled up below
            // to 500.
            if (count < 3) value = value * 10 + (m_text[m_pos] - '0');
            ++m_pos;
            if (++count > 9) fail();
        }
        if (count == 0) fail();
        for (; count < 3; ++count) value *= 10;
        return value;
    }
    [[noreturn]] void fail() const {
        throw FormatError("not a date and time: \"" + std::string(m_text.substr(0, 64)) + "\"");
    }

  private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

void readClock(Reader& in, DateTime& t) {
    t.hour = in.digits(2);
    in.expect(':');
    t.minute = in.digits(2);
    if (in.accept(':')) {
        t.second = in.digits(2);
        if (in.accept('.') || in.accept(',')) t.millisecond = in.fractionAsMilliseconds();
    }
}

std::optional<int> readZone(Reader& in) {
    if (in.accept('Z')) return 0;
    // The sign is noted before accept consumes it. With no sign, nothing is consumed, and leftover
    // text fails the caller's end check.
    const bool minus = in.peek('-');
    if (!in.accept('+') && !in.accept('-')) return std::nullopt;
    const int hours = in.digits(2);
    int minutes = 0;
    // The colon is optional and so are the minutes: "-05:30" and "-0530" both give -(5 * 60 + 30)
    // = -330, "-05" gives -300.
    if (in.accept(':') || in.peekDigit()) minutes = in.digits(2);
    if (hours > 14 || minutes > 59) in.fail();
    const int offset = hours * 60 + minutes;
    return minus ? -offset : offset;
}

// Time fields need only upper limits, since digits() cannot return a negative. The month is tested
// before its length is looked up.
void checkRanges(const Reader& in, const DateTime& t) {
    if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > daysInMonth(t.year, t.month) || t.hour > 23 || t.minute > 59 || t.second > 59) {
        in.fail();
    }
}

}  // namespace

ZonedDateTime parseZonedDateTime(std::string_view text) {
    Reader in(text);
    ZonedDateTime result;
    DateTime& t = result.dateTime;
    const int first = in.digits(2);
    if (in.accept('.')) {
        t.day = first;
        t.month = in.digits(2);
        in.expect('.');
        t.year = in.digits(4);
        if (in.accept(' ')) readClock(in, t);
    } else {
        // For "2024" this is 20 * 100 + 24.
        t.year = first * 100 + in.digits(2);
        in.expect('-');
        t.month = in.digits(2);
        in.expect('-');
        t.day = in.digits(2);
        if (in.accept('T') || in.accept(' ')) {
            readClock(in, t);
            // A zone is read only after a clock time, so "2024-03-05Z" fails at the end check.
            result.utcOffsetMinutes = readZone(in);
        }
    }
    if (!in.atEnd()) in.fail();
    checkRanges(in, t);
    return result;
}

DateTime parseDateTime(std::string_view text) {
    // The time is not shifted by the zone: 14:07+03:00 stays 14:07.
    return parseZonedDateTime(text).dateTime;
}

}  // namespace okey::fmt
