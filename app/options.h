#pragma once

#include <optional>
#include <string>
#include <vector>

namespace okey {

// Where the client finds its game server; used by the connection.
struct ServerOptions {
    std::string host = "localhost";
    int port = 2096;
    std::string caFile;  // an extra CA besides the system's (the local server's own CA)
};

struct AppOptions {
    ServerOptions server;
    std::string settingsDir;  // empty: the user's default settings folder
    bool headless = false;
    bool automation = false;
    std::string screenshotFile;
    double screenshotAfterSeconds = 0;
    bool help = false;
    bool version = false;
};

struct OptionsResult {
    std::optional<AppOptions> options;
    std::string error;  // set when options is empty
};

OptionsResult parseOptions(const std::vector<std::string>& args);
std::string optionsHelp();
std::string versionText();

// $XDG_CONFIG_HOME/okey, else ~/.config/okey.
std::string defaultSettingsDir();

}  // namespace okey
