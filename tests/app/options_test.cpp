/*
 * Feeds argument lists to parseOptions, which yields either a filled set of options or an error
 * text, and reads them back. The lists leave out the program's name, so an empty one stands for a
 * start without flags.
 */
#include "app/options.h"

#include <gtest/gtest.h>

namespace okey {
namespace {

TEST(Options, DefaultsAndEveryFlag) {
    auto none = parseOptions({});
    ASSERT_TRUE(none.options);
    EXPECT_EQ(none.options->server.port, 2096);
    EXPECT_FALSE(none.options->headless);
    EXPECT_FALSE(none.options->automation);

    auto all = parseOptions({"--host", "okey.example", "--port", "443", "--ca-file", "ca.pem",
                             "--settings-dir", "/tmp/s", "--headless", "--automation",
                             "--screenshot", "out.png", "--after", "1.5"});
    ASSERT_TRUE(all.options) << all.error;
    const AppOptions& o = *all.options;
    EXPECT_EQ(o.server.host, "okey.example");
    EXPECT_EQ(o.server.port, 443);
    EXPECT_EQ(o.server.caFile, "ca.pem");
    EXPECT_EQ(o.settingsDir, "/tmp/s");
    EXPECT_TRUE(o.headless && o.automation);
    EXPECT_EQ(o.screenshotFile, "out.png");
    EXPECT_DOUBLE_EQ(o.screenshotAfterSeconds, 1.5);
}

TEST(Options, RefusesBadFlagsAndValues) {
    // The ports 0 and 65536 sit just outside the range 1 to 65535. "12x" starts with digits, so a
    // parser that stopped at the first bad character would read 12. "nan" is neither below nor
    // above zero, so a check for negative values alone would let it pass.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"--port"},
        {"--port", "0"},
        {"--port", "65536"},
        {"--port", "12x"},
        {"--host"},
        {"--host", ""},
        {"--after", "2"},  // without --screenshot
        {"--screenshot", "a.png", "--after", "-1"},
        {"--screenshot", "a.png", "--after", "nan"},
        {"--screenshot"},
        {"headless"},
        {"--hea"},  // no guessing at a shortened flag
        {"--headless=1"},
    };
    for (const auto& args : bad) {
        auto r = parseOptions(args);
        // Each row needs at least one argument: args[0] labels the failure, and an empty list
        // parses successfully.
        EXPECT_FALSE(r.options) << args[0];
        EXPECT_FALSE(r.error.empty()) << args[0];
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    }
    // The bad flag is reported even though --help follows it.
    EXPECT_EQ(parseOptions({"--bogus", "--help"}).error, "unknown option: --bogus");
    EXPECT_EQ(parseOptions({"--port"}).error, "--port needs a number from 1 to 65535");
    EXPECT_EQ(parseOptions({"--headless", "--host"}).error, "--host needs a host name");
}

TEST(Options, TheLastOfARepeatedFlagWins) {
    // A script passes its own flags first and its caller's after them.
    auto r = parseOptions({"--host", "localhost", "--port", "2096", "--host", "okey.example",
                           "--port=443", "--headless", "--headless"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ(r.options->server.host, "okey.example");
    // "--port=443" counts as a repeat of "--port 2096", so the joined and the spaced form override
    // each other.
    EXPECT_EQ(r.options->server.port, 443);
    EXPECT_TRUE(r.options->headless);
}

TEST(Options, HelpNamesEveryFlag) {
    std::string help = optionsHelp();
    for (const char* flag : {"--host", "--port", "--ca-file", "--settings-dir", "--headless",
                             "--automation", "--screenshot", "--after", "--version", "--help"})
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
    // Help and version requests come back as parsed options with a field set, not as errors.
    EXPECT_TRUE(parseOptions({"--help"}).options->help);
    EXPECT_TRUE(parseOptions({"--version"}).options->version);
    // OKEY_APP_VERSION must be a string literal, since it is joined to its neighbours at compile
    // time.
    EXPECT_EQ(versionText(), "okey " OKEY_APP_VERSION "\n");
}

}  // namespace
}  // namespace okey
