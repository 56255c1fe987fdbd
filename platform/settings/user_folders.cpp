/*
 * Works out the per-user folders from the environment, preferring the XDG variable over a folder
 * below home. It only builds paths and creates nothing.
 */
#include "platform/settings/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace okey {
namespace {

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') return home;
    // No HOME (started by a service manager): the account database knows it.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // An unknown account also returns 0 but leaves found null, so both are tested. pw_dir points
    // into buffer, and the return copies it into a path before buffer is freed.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    return std::filesystem::temp_directory_path();
}

std::filesystem::path baseFolder(const char* variable, const char* fallbackBelowHome) {
    // A relative or empty value is passed over. With XDG_CONFIG_HOME unset and HOME=/home/player,
    // the settings folder becomes /home/player/.config/okey.
    if (const char* value = std::getenv(variable); value != nullptr && *value == '/') {
        return value;
    }
    return homeFolder() / fallbackBelowHome;
}

}  // namespace

std::filesystem::path defaultSettingsFolder() {
    return baseFolder("XDG_CONFIG_HOME", ".config") / "okey";
}

std::filesystem::path defaultDataFolder() {
    return baseFolder("XDG_DATA_HOME", ".local/share") / "okey";
}

}  // namespace okey
