#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/device/linux_device_info.h"
#include "app/window_size_file.h"

namespace okey {
namespace {

std::filesystem::path freshDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(LinuxDeviceInfo, ReadsOsReleaseAndProductName) {
    EXPECT_EQ(prettyNameFromOsRelease("NAME=\"Debian GNU/Linux\"\n"
                                      "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
              "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(prettyNameFromOsRelease("PRETTY_NAME=Arch\n"), "Arch");
    EXPECT_EQ(prettyNameFromOsRelease("NAME=x\n"), "");

    auto dir = freshDir("okey_device_test");
    std::ofstream(dir / "product_name") << "ThinkPad X1 Carbon\n";
    std::ofstream(dir / "placeholder") << "To be filled by O.E.M.\n";
    EXPECT_EQ(readDeviceModel((dir / "product_name").string()), "ThinkPad X1 Carbon");
    EXPECT_EQ(readDeviceModel((dir / "placeholder").string()), "Linux PC");
    EXPECT_EQ(readDeviceModel((dir / "missing").string()), "Linux PC");
}

TEST(LinuxDeviceInfo, DescribesThisMachine) {
    auto dir = freshDir("okey_device_info");
    bool quitAsked = false;
    LinuxDeviceInfo info(
        dir.string(),
        [] {
            return ScreenSize{2560, 1440};
        },
        [&] { quitAsked = true; });
    EXPECT_EQ(info.platformKind(), PlatformKind::Desktop);
    EXPECT_FALSE(info.deviceModel().empty());
    EXPECT_FALSE(info.operatingSystem().empty());
    EXPECT_EQ(info.applicationVersion(), OKEY_APP_VERSION);
    EXPECT_EQ(info.screenSize(), (ScreenSize{2560, 1440}));
    EXPECT_FALSE(info.hasOnScreenKeyboard());
    // The same id on every run.
    std::string id = info.uniqueDeviceIdentifier();
    EXPECT_EQ(id.size(), 32u);
    LinuxDeviceInfo again(
        dir.string(), [] { return ScreenSize{}; }, [] {});
    EXPECT_EQ(again.uniqueDeviceIdentifier(), id);
    info.quit();
    EXPECT_TRUE(quitAsked);
}

TEST(LinuxDeviceInfo, OnlyWebLinksAreOpened) {
    EXPECT_TRUE(isOpenableLink("https://play.google.com/store/apps/details?id=a.b"));
    EXPECT_TRUE(isOpenableLink("http://example.com/a?b=c&d=e"));
    for (const char* bad : {"", "file:///etc/passwd", "--help", "javascript:alert(1)",
                            "https://a b", "https://a\nb", "ftp://x", "HTTPS//x"})
        EXPECT_FALSE(isOpenableLink(bad)) << bad;
}

TEST(WindowSizeFile, KeepsTheLastPlausibleSize) {
    auto dir = freshDir("okey_window_size");
    EXPECT_FALSE(loadWindowSize(dir.string()));
    EXPECT_TRUE(saveWindowSize((dir / "new").string(), {1600, 900}));
    EXPECT_EQ(loadWindowSize((dir / "new").string()), (WindowSize{1600, 900}));
    EXPECT_FALSE(saveWindowSize(dir.string(), {0, 900}));
    for (const char* content : {"", "12", "abc def", "100 100", "99999 720"}) {
        std::ofstream(dir / "window-size") << content;
        EXPECT_FALSE(loadWindowSize(dir.string())) << content;
    }
}

// The identifier is this game's keyed hash of the machine id: never the id itself, and another
// key gives another identifier.
TEST(LinuxDeviceInfo, IdentifierIsAKeyedHashOfTheMachineId) {
    std::ifstream in("/etc/machine-id");
    std::string machineId;
    if (!std::getline(in, machineId) || machineId.empty()) GTEST_SKIP() << "no machine id here";
    auto dir = freshDir("okey_device_key");
    auto make = [&] {
        return LinuxDeviceInfo(
                   dir.string(), [] { return ScreenSize{}; }, [] {})
            .uniqueDeviceIdentifier();
    };
    unsetenv("OKEY_DEVICE_KEY");
    const std::string id = make();
    EXPECT_EQ(id.find(machineId.substr(0, 8)), std::string::npos);
    setenv("OKEY_DEVICE_KEY", "another game", 1);
    EXPECT_NE(make(), id);
    unsetenv("OKEY_DEVICE_KEY");
    EXPECT_EQ(make(), id);
}

}  // namespace
}  // namespace okey
