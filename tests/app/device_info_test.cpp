/*
 * Checks what the Linux client reads from the system and keeps on disk: system name, device model,
 * window size and place, and the device identifier. Tests that touch files work in a folder from
 * freshDir(). The identifier tests build a new LinuxDeviceInfo for each reading, so two readings
 * stand for two starts of the program, with only the folder carried over.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/device/linux_device_info.h"
#include "app/window_size_file.h"

namespace okey {
namespace {

// The process id keeps test runs at the same time apart, and emptying the folder removes what an
// earlier process with the same id left. Within one run each test needs its own name, or it would
// wipe another's files.
std::filesystem::path freshDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(LinuxDeviceInfo, ReadsOsReleaseAndProductName) {
    EXPECT_EQ(prettyNameFromOsRelease("NAME=\"Debian GNU/Linux\"\n"
                                      "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
              "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(prettyNameFromOsRelease("PRETTY_NAME=Arch\n"), "Arch");
    // NAME alone must not pass for PRETTY_NAME; with no such line the result is empty.
    EXPECT_EQ(prettyNameFromOsRelease("NAME=x\n"), "");

    auto dir = freshDir("okey_device_test");
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // it is read below.
    std::ofstream(dir / "product_name") << "ThinkPad X1 Carbon\n";
    std::ofstream(dir / "placeholder") << "To be filled by O.E.M.\n";
    EXPECT_EQ(readDeviceModel((dir / "product_name").string()), "ThinkPad X1 Carbon");
    // Filler text from the firmware counts as no model at all and gives the same fallback as a
    // missing file.
    EXPECT_EQ(readDeviceModel((dir / "placeholder").string()), "Linux PC");
    EXPECT_EQ(readDeviceModel((dir / "missing").string()), "Linux PC");
}

TEST(LinuxDeviceInfo, DescribesThisMachine) {
    auto dir = freshDir("okey_device_info");
    bool quitAsked = false;
    // Screen size and quitting come in as callbacks, so the test needs neither a window nor a real
    // exit.
    LinuxDeviceInfo info(
        dir.string(),
        [] {
            return ScreenSize{2560, 1440};
        },
        [&] { quitAsked = true; });
    EXPECT_EQ(info.platformKind(), PlatformKind::Desktop);
    // The values differ from machine to machine, so only their presence can be checked.
    EXPECT_FALSE(info.deviceModel().empty());
    EXPECT_FALSE(info.operatingSystem().empty());
    EXPECT_EQ(info.applicationVersion(), OKEY_APP_VERSION);
    EXPECT_EQ(info.screenSize(), (ScreenSize{2560, 1440}));
    EXPECT_FALSE(info.hasOnScreenKeyboard());
    info.quit();
    EXPECT_TRUE(quitAsked);
}

TEST(LinuxDeviceInfo, OnlyWebLinksAreOpened) {
    EXPECT_TRUE(isOpenableLink("https://play.google.com/store/apps/details?id=a.b"));
    EXPECT_TRUE(isOpenableLink("http://example.com/a?b=c&d=e"));
    // Refused are other schemes, option-like text, and web links with a blank or a line break
    // inside. "HTTPS//x" lacks its colon, so it says nothing about schemes in capitals.
    for (const char* bad : {"", "file:///etc/passwd", "--help", "javascript:alert(1)",
                            "https://a b", "https://a\nb", "ftp://x", "HTTPS//x"})
        EXPECT_FALSE(isOpenableLink(bad)) << bad;
}

TEST(WindowSizeFile, KeepsTheLastPlausibleSizeAndPlace) {
    auto dir = freshDir("okey_window_size");
    EXPECT_FALSE(loadWindowSize(dir.string()));
    // The folder "new" does not exist yet; saving has to create it.
    EXPECT_TRUE(saveWindowSize((dir / "new").string(), {1600, 900}));
    EXPECT_EQ(loadWindowSize((dir / "new").string()), (WindowSize{1600, 900}));
    EXPECT_FALSE(saveWindowSize(dir.string(), {0, 900}));
    // The flag says that a place is given, so a negative coordinate such as -40 is a real value
    // and not a sign for "none".
    const WindowSize placed{1024, 768, true, -40, 120};
    EXPECT_TRUE(saveWindowSize((dir / "new").string(), placed));
    EXPECT_EQ(loadWindowSize((dir / "new").string()), placed) << "the place comes back too";
    std::ofstream(dir / "window-size") << "1600 900 12";
    EXPECT_EQ(loadWindowSize(dir.string()), (WindowSize{1600, 900})) << "half a place is none";
    // The last case has a good size, but its place is out of range, and that discards the whole
    // line; the half place above only lost the place.
    for (const char* content : {"", "12", "abc def", "100 100", "99999 720", "800 600 0 9999999"}) {
        std::ofstream(dir / "window-size") << content;
        EXPECT_FALSE(loadWindowSize(dir.string())) << content;
    }
}

std::string identifierIn(const std::filesystem::path& dir) {
    return LinuxDeviceInfo(
               dir.string(), [] { return ScreenSize{}; }, [] {})
        .uniqueDeviceIdentifier();
}

mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    // If stat fails this is reported and the mode comes back as 0, since info starts zeroed.
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // Drops the file type and keeps the permission bits: 0100600 becomes 0600.
    return info.st_mode & 07777;
}

// Accepts lower case only, which is how new identifiers are written; a stored one may differ, as
// AStoredFileKeepsWorking shows.
bool isHexIdentifier(const std::string& id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// A guest account's only secret: random, the same at every start, readable by the owner alone.
TEST(DeviceIdentifier, RandomAtTheFirstStartThenKeptOwnerOnly) {
    const auto parent = freshDir("okey_device_id");
    const auto dir = parent / "settings";  // made here, so its mode is ours to choose
    const std::string id = identifierIn(dir);
    EXPECT_TRUE(isHexIdentifier(id)) << id;
    EXPECT_EQ(identifierIn(dir), id) << "a second start";
    EXPECT_EQ(modeOf(dir), 0700u);
    EXPECT_EQ(modeOf(dir / "device-id"), 0600u);

    const std::string other = identifierIn(parent / "another");
    EXPECT_TRUE(isHexIdentifier(other)) << other;
    EXPECT_NE(other, id) << "another folder, another device";
}

// A file an earlier version left readable by others keeps its identifier and is closed; one
// that holds no identifier is replaced.
TEST(DeviceIdentifier, AStoredFileKeepsWorking) {
    const auto dir = freshDir("okey_device_id_kept");
    const auto file = dir / "device-id";
    // Its last six letters are capitals on purpose: a stored identifier must come back exactly as
    // it is, not in lower case, and without the line break written after it.
    const std::string kept = "0123456789abcdef0123456789ABCDEF";
    std::ofstream(file) << kept << "\n";
    ::chmod(file.c_str(), 0644);
    EXPECT_EQ(identifierIn(dir), kept);
    // Reading the identifier is enough to narrow the mode from 0644; nothing was saved in between.
    EXPECT_EQ(modeOf(file), 0600u);

    for (const char* damaged : {"", "0123", "not an identifier at all, this..."}) {
        std::ofstream(file, std::ios::trunc) << damaged;
        const std::string id = identifierIn(dir);
        EXPECT_TRUE(isHexIdentifier(id)) << damaged;
        // The replacement must have been stored: a second start finds it instead of making yet
        // another.
        EXPECT_EQ(identifierIn(dir), id) << damaged;
    }
}

}  // namespace
}  // namespace okey
