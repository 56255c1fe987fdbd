#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace okey {

namespace {

bool parseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

bool parseSeconds(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out) && out >= 0;
}

}  // namespace

OptionsResult parseOptions(const std::vector<std::string>& args) {
    AppOptions o;
    bool afterGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--automation") {
            o.automation = true;
        } else if (a == "--host") {
            if (!value(v) || v.empty()) return {{}, "--host needs a host name"};
            o.server.host = v;
        } else if (a == "--port") {
            int port = 0;
            if (!value(v) || !parseInt(v, port) || port < 1 || port > 65535)
                return {{}, "--port needs a number from 1 to 65535"};
            o.server.port = port;
        } else if (a == "--ca-file") {
            if (!value(v) || v.empty()) return {{}, "--ca-file needs a file name"};
            o.server.caFile = v;
        } else if (a == "--settings-dir") {
            if (!value(v) || v.empty()) return {{}, "--settings-dir needs a folder"};
            o.settingsDir = v;
        } else if (a == "--screenshot") {
            if (!value(v) || v.empty()) return {{}, "--screenshot needs a file name"};
            o.screenshotFile = v;
        } else if (a == "--after") {
            if (!value(v) || !parseSeconds(v, o.screenshotAfterSeconds))
                return {{}, "--after needs a number of seconds (0 or more)"};
            afterGiven = true;
        } else {
            return {{}, "unknown option: " + a};
        }
    }
    if (afterGiven && o.screenshotFile.empty()) return {{}, "--after needs --screenshot"};
    return {o, {}};
}

std::string optionsHelp() {
    return "usage: okey [options]\n"
           "  --host NAME          game server host (default localhost)\n"
           "  --port N             game server port (default 2096)\n"
           "  --ca-file FILE       extra CA certificate to trust for the server\n"
           "  --settings-dir DIR   folder for settings (default ~/.config/okey)\n"
           "  --headless           no window and no sound device (dummy drivers)\n"
           "  --automation         read commands from standard input, answer in JSON lines\n"
           "  --screenshot FILE    write the frame as PNG, then exit\n"
           "  --after SECONDS      time before the screenshot (default 0)\n"
           "  --help               this list\n";
}

std::string defaultSettingsDir() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/okey";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/okey";
    return ".okey";
}

}  // namespace okey
