/*
 * Checks how the server's options are put together from defaults, the settings file in the data
 * folder, an optional second settings file and the command line, with later sources winning over
 * earlier ones. Tests write real files into a folder of their own, call loadOptions and look at
 * the result. Three outcomes are told apart: filled options, an empty optional when the call
 * merely asked for help or the version, and a UsageError for a mistake. Loading can also write,
 * because a picture token is made and kept in the data folder.
 */
#include "server/config/options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace okey::server {
namespace {

std::filesystem::path freshDir(const char* name) {
    // Removes what an earlier run left, since a kept token or settings file would change the
    // result. The folder itself is not created, so a test that writes settings.json must do that
    // first.
    auto dir = std::filesystem::path(testing::TempDir()) / name;
    std::filesystem::remove_all(dir);
    return dir;
}

TEST(Options, FlagsOverrideSettingsAndAPictureTokenIsMade) {
    const auto dir = freshDir("okey-options");
    std::filesystem::create_directories(dir);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before loadOptions reads it.
    std::ofstream(dir / "settings.json")
        << R"({"port": 3000, "bot_pace": 2, "social_tokens": {"tok": {"id": 3000007, "name": "Ece"}}})";
    // Both spellings of a flag are used, with an equals sign and with the value as the next
    // argument. Port 0 from the flag beats 3000 from the file, while bot_pace has no flag here and
    // stays 2.
    auto options = loadOptions({"--data-dir", dir.string(), "--port=0", "--seed", "9"});
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->port, 0);
    EXPECT_EQ(options->botPaceSeconds, 2);
    EXPECT_EQ(options->seed, 9u);
    EXPECT_EQ(options->socialTokens.at("tok").socialId, 3000007u);
    EXPECT_FALSE(options->pictureToken.empty());
    const auto again = loadOptions({"--data-dir", dir.string()});
    EXPECT_EQ(again->pictureToken, options->pictureToken) << "kept in the settings file";
    // The first call wrote its token into the settings file but not its flags, so the port is 3000
    // again.
    EXPECT_EQ(again->port, 3000);
    EXPECT_FALSE(loadOptions({"--help"}).has_value());
}

TEST(Options, BadFlagsAndValuesAreRefused) {
    const auto dir = freshDir("okey-options-bad").string();
    // These cover an unknown flag, a missing value, a number out of range, letters after digits, a
    // negative delay, a turn of no length and text in place of a number.
    const std::vector<std::vector<std::string>> bad = {
        {"--frob"},
        {"--port"},
        {"--port", "70000", "--data-dir", dir},
        {"--port", "12ab", "--data-dir", dir},
        {"--bot-delay", "-1", "--data-dir", dir},
        {"--turn-seconds", "0", "--data-dir", dir},
        {"--seed", "x", "--data-dir", dir},
        {"--cert", "a.pem", "--data-dir", dir},
    };
    for (const auto& args : bad) {
        EXPECT_THROW(loadOptions(args), UsageError) << args.front();
    }
    // The wording is part of the check. For --frob=1 the message names the flag without its value.
    const std::pair<std::vector<std::string>, std::string> said[] = {
        {{"--frob=1"}, "unknown flag '--frob' (see --help)"},
        {{"extra"}, "unknown flag 'extra' (see --help)"},
        {{"--por", "1"}, "unknown flag '--por' (see --help)"},  // no guessing
        {{"--data-dir", dir, "--port"}, "--port needs a value"},
    };
    for (const auto& [args, message] : said) {
        // EXPECT_THROW would show the type of the exception but not its text, hence the try block;
        // reaching the line after the call means nothing was thrown.
        try {
            loadOptions(args);
            ADD_FAILURE() << args.front();
        } catch (const UsageError& e) {
            EXPECT_EQ(e.what(), message);
        }
    }
}

TEST(Options, TheLastOfARepeatedFlagWins) {
    const auto dir = freshDir("okey-options-twice").string();
    // The repeated flag mixes both spellings, so the winner is picked by position and not by form:
    // 1 comes first, 2 last.
    auto options = loadOptions({"--data-dir", dir, "--port", "1", "--port=2", "--staff", "4"});
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->port, 2);
    EXPECT_EQ(options->staffPlayers, std::set<int64_t>{4});
    EXPECT_FALSE(loadOptions({"-h"}).has_value());
}

TEST(Options, SettingsOutOfRangeAreRefusedBeforeTheyAreConverted) {
    const auto dir = freshDir("okey-options-range");
    std::filesystem::create_directories(dir);
    // JSON numbers may arrive as doubles, and converting a double that does not fit the integer
    // type is undefined in C++, so the range has to be checked first. Fractions are refused where
    // a whole number is needed, as with 1.5 for the seed.
    for (const char* settings :
         {R"({"port": 70000})", R"({"port": -1})", R"({"port": 1e300})", R"({"seed": -1})",
          R"({"seed": 1.5})", R"({"seed": 1e30})", R"({"turn_seconds": 0})", R"({"bot_pace": -2})",
          R"({"seat_hold": 1e9})", R"({"signups_per_hour": 0.5})"}) {
        // Opening the file again empties it, so each round sees its own settings alone.
        std::ofstream(dir / "settings.json") << settings;
        EXPECT_THROW(loadOptions({"--data-dir", dir.string()}), UsageError) << settings;
    }
    // The seed is 2 to the power of 53. Up to there a double holds every whole number exactly, so
    // it must come through unchanged.
    std::ofstream(dir / "settings.json") << R"({"port": 2097, "seed": 9007199254740992})";
    const auto options = loadOptions({"--data-dir", dir.string()});
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->port, 2097);
    EXPECT_EQ(options->seed, 9007199254740992u);
}

TEST(Options, TheLimitsOfAnAddressAndTheAdvertsLengthAreSettings) {
    const auto dir = freshDir("okey-options-limits");
    std::filesystem::create_directories(dir);
    // No settings file exists yet, so these values are the built-in defaults.
    auto defaults = loadOptions({"--data-dir", dir.string()});
    ASSERT_TRUE(defaults.has_value());
    EXPECT_EQ(defaults->connectionsPerAddress, 32);
    EXPECT_EQ(defaults->loginsPerMinute, 20);
    EXPECT_EQ(defaults->maxConnections, 20000);
    EXPECT_EQ(defaults->advertSeconds, 5.0);
    std::ofstream(dir / "settings.json") << R"({"connections_per_address": 4, "max_connections": 9,
        "logins_per_minute": 2, "advert_seconds": 30})";
    // The file says 4 and the flag 0. Zero is an accepted value for this limit, while -1 is
    // refused below.
    auto set = loadOptions({"--data-dir", dir.string(), "--connections-per-address", "0"});
    ASSERT_TRUE(set.has_value());
    EXPECT_EQ(set->connectionsPerAddress, 0) << "the flag wins";
    EXPECT_EQ(set->maxConnections, 9);
    EXPECT_EQ(set->loginsPerMinute, 2);
    EXPECT_EQ(set->advertSeconds, 30.0);
    for (const char* settings : {R"({"connections_per_address": -1})",
                                 R"({"logins_per_minute": 1.5})", R"({"advert_seconds": -5})"}) {
        std::ofstream(dir / "settings.json") << settings;
        EXPECT_THROW(loadOptions({"--data-dir", dir.string()}), UsageError) << settings;
    }
    // The loop left a bad file behind; with an empty object in its place, the flag is the one
    // mistake left to refuse.
    std::ofstream(dir / "settings.json") << "{}";
    EXPECT_THROW(loadOptions({"--data-dir", dir.string(), "--logins-per-minute", "x"}), UsageError);
}

TEST(Options, SocialIdsMustLookSocial) {
    const auto dir = freshDir("okey-options-social");
    std::filesystem::create_directories(dir);
    // An id of 12 is refused, while 3000007 was accepted in the first test.
    std::ofstream(dir / "settings.json") << R"({"social_tokens": {"t": {"id": 12, "name": "X"}}})";
    EXPECT_THROW(loadOptions({"--data-dir", dir.string()}), UsageError);
}

// The service's settings live apart from its data, in a file the server may only read: they win
// over the data folder's, and the token the server makes still goes into its own folder.
TEST(Options, ASettingsFileWinsOverTheDataFoldersAndIsNeverWritten) {
    const auto dir = freshDir("okey-options-settings");
    const auto etc = freshDir("okey-options-settings-etc");
    std::filesystem::create_directories(dir);
    std::filesystem::create_directories(etc);
    std::ofstream(dir / "settings.json") << R"({"port": 3000, "bot_pace": 2})";
    const std::string admin = R"({"port": 3001, "staff": [7]})";
    std::ofstream(etc / "settings.json") << admin;
    // The two files are merged key by key: port stands in both and comes from the named file as
    // 3001, while bot_pace stands only in the data folder's file and remains 2.
    auto options =
        loadOptions({"--data-dir", dir.string(), "--settings", (etc / "settings.json").string()});
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->port, 3001);
    EXPECT_EQ(options->botPaceSeconds, 2);
    EXPECT_EQ(options->staffPlayers, std::set<int64_t>{7});
    EXPECT_FALSE(options->pictureToken.empty());
    std::ifstream in(etc / "settings.json");
    // The whole text is compared, so even a rewrite with the same values in another layout would
    // show.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), admin);
    // Without the second file the same token comes back, which shows it was stored in the data
    // folder.
    EXPECT_EQ(loadOptions({"--data-dir", dir.string()})->pictureToken, options->pictureToken);

    // Named on the command line, a file that is not there is a mistake, not an empty file.
    EXPECT_THROW(loadOptions({"--data-dir", dir.string(), "--settings", (etc / "none").string()}),
                 UsageError);
}

// --help and --version answer without touching the data folder.
TEST(Options, HelpAndVersionAnswerWithoutADataFolder) {
    const auto dir = freshDir("okey-options-version");
    for (const auto& [flag, starts] :
         {std::pair{"--version", "okey-server "}, {"--help", "usage: okey-server"}}) {
        // The text to print is handed back through this pointer, because the empty optional has no
        // room for it.
        std::string reply;
        EXPECT_FALSE(loadOptions({flag, "--data-dir", dir.string()}, &reply).has_value());
        EXPECT_TRUE(reply.starts_with(starts)) << reply;
        // freshDir only removed the folder, so if it exists now, loadOptions made it.
        EXPECT_FALSE(std::filesystem::exists(dir)) << flag;
    }
}

}  // namespace
}  // namespace okey::server
