// The browser build's floating-point from_chars and to_chars (platform/web/toolchain_compat.h,
// included first by the build) against what the desktop's standard library gives. Built with
// emcc and run under node by scripts/web-test.sh.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <system_error>

namespace {

int passed = 0, failed = 0;

// Counts a failure and goes on, so one run lists every mismatch; main turns the count into the
// exit code.
void check(bool ok, const std::string& what) {
    if (ok) {
        ++passed;
    } else {
        ++failed;
        std::printf("FAILED: %s\n", what.c_str());
    }
}

// `used` is the number of characters the parse must consume: "71.5 rest" stops after 4. The text
// is read as double and as float.
void reads(const std::string& text, double expected, std::size_t used) {
    // Starts at a value no caller expects, so a parse that reports success without storing
    // anything is noticed.
    double v = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    check(ec == std::errc{} && v == expected && end == text.data() + used, "read " + text);
    float f = -1;
    auto [fend, fec] = std::from_chars(text.data(), text.data() + text.size(), f);
    check(fec == std::errc{} && f == static_cast<float>(expected) && fend == text.data() + used,
          "read float " + text);
}

// A syntax error must also leave the end pointer at the start and the value at 42. For a number
// out of range only the error code is compared.
void refuses(const std::string& text, std::errc why) {
    double v = 42;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    check(ec == why && (why != std::errc::invalid_argument || end == text.data()),
          "refuse " + text);
    if (why == std::errc::invalid_argument) check(v == 42, "left alone by " + text);
}

void writes(double v, const std::string& expected) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    const std::string got(buffer, end);
    check(ec == std::errc{} && got == expected, "write " + expected + " (got " + got + ")");
}

}  // namespace

int main() {
    reads("1.5", 1.5, 3);
    reads("-0.25", -0.25, 5);
    reads("71.5 rest", 71.5, 4);
    reads("1e3", 1000, 3);
    reads("0x10", 0, 1);  // the general format reads the "0" alone
    reads("12abc", 12, 2);
    // from_chars takes a minus sign but neither a plus sign nor leading blanks, unlike strtod.
    refuses("+1", std::errc::invalid_argument);
    refuses(" 1", std::errc::invalid_argument);
    refuses("", std::errc::invalid_argument);
    refuses("abc", std::errc::invalid_argument);
    refuses("1e999", std::errc::result_out_of_range);
    double inf = 0;
    const std::string infText = "inf";
    std::from_chars(infText.data(), infText.data() + 3, inf);
    check(std::isinf(inf), "inf read as infinity, for the callers to refuse");

    // What libstdc++ writes for the same numbers.
    writes(0.1, "0.1");
    writes(1e20, "1e+20");
    writes(123456, "123456");
    writes(1.5e-7, "1.5e-07");
    writes(-2.5, "-2.5");
    writes(1e-5, "1e-05");
    // The shorter spelling wins: "1e-04" has 5 characters, "0.0001" has 6. On a tie the fixed form
    // is used.
    writes(0.0001, "1e-04");
    writes(3, "3");
    writes(1.0 / 3, "0.3333333333333333");
    writes(5e-324, "5e-324");
    writes(1.7976931348623157e308, "1.7976931348623157e+308");
    writes(100, "100");
    // Fixed form prints the double's exact value, and doubles of this size lie 256 apart, hence
    // the different last digits.
    writes(1234567890123456789.0, "1234567890123456768");
    writes(1e16, "1e+16");
    writes(1e15, "1e+15");
    writes(0, "0");
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
