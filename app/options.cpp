/*
 * Turns command line arguments into an AppOptions, or into one error message for the user. Boost
 * splits the arguments against flags(), then parseOptions checks the values one by one and stops
 * at the first bad one. The table in valueNeeds() both registers the flags that take a value and
 * words their refusals, so the two stay in step. The help text, the version text and the default
 * settings folder are built here too.
 */
#include "app/options.h"

#include <boost/program_options.hpp>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>

namespace okey {

namespace {

namespace po = boost::program_options;

// What a flag that takes a value says when its value is missing or wrong.
const std::map<std::string, std::string>& valueNeeds() {
    // The keys are the flag names without dashes. A new row makes the parser accept the flag, but
    // parseOptions must still read it.
    static const std::map<std::string, std::string> needs = {
        {"host", "--host needs a host name"},
        {"port", "--port needs a number from 1 to 65535"},
        {"ca-file", "--ca-file needs a file name"},
        {"settings-dir", "--settings-dir needs a folder"},
        {"screenshot", "--screenshot needs a file name"},
        {"after", "--after needs a number of seconds (0 or more)"},
    };
    return needs;
}

const po::options_description& flags() {
    static const po::options_description all = [] {
        // Every flag collects its values, so one given twice keeps the last, as a script that
        // appends its caller's flags to its own expects.
        po::options_description d;
        auto add = d.add_options();
        // These take no value, so their collected list stays empty and only their presence counts;
        // "help,h" also gives the short form -h.
        for (const char* name : {"help,h", "version", "headless", "automation"})
            add(name, po::value<std::vector<std::string>>()->zero_tokens());
        for (const auto& [name, need] : valueNeeds())
            add(name.c_str(), po::value<std::vector<std::string>>());
        return d;
    }();
    return all;
}

// The last value of `name`, or nullopt when it was not given.
std::optional<std::string> given(const po::variables_map& values, const std::string& name) {
    // Nullopt means the flag is absent, while an empty string means it came with nothing in it,
    // which callers refuse.
    if (!values.count(name)) return std::nullopt;
    const auto& all = values[name].as<std::vector<std::string>>();
    return all.empty() ? std::string() : all.back();
}

// The whole text must be the number: "2096x" stops at the x, so p is not end and it fails, though
// out already holds 2096. Empty text, a leading space or plus sign, and overflow fail too.
bool parseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

bool parseSeconds(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    // from_chars also reads "inf" and "nan", which isfinite turns away; "1e3" passes as 1000.
    return ec == std::errc() && p == end && std::isfinite(out) && out >= 0;
}

}  // namespace

OptionsResult parseOptions(const std::vector<std::string>& args) {
    po::variables_map values;
    try {
        // No guessing: "--hea" is not taken for "--headless".
        const auto parsed = po::command_line_parser(args)
                                .options(flags())
                                .style(po::command_line_style::default_style &
                                       ~po::command_line_style::allow_guessing)
                                .allow_unregistered()
                                .run();
        // Unregistered flags are let through the parser so that they can be reported here;
        // including positionals makes a stray word an error as well. Only the first is named.
        const auto unknown = po::collect_unrecognized(parsed.options, po::include_positional);
        if (!unknown.empty()) return {{}, "unknown option: " + unknown.front()};
        // This must come after the check above, and it fills the map that the rest of the function
        // reads.
        po::store(parsed, values);
    } catch (const po::error_with_option_name& e) {
        // This handler stands before the po::error one because its type derives from that. Leading
        // dashes are stripped so that "--port" finds the table's "port"; a flag outside the table
        // gets Boost's own text.
        const std::string name = e.get_option_name();
        const auto need = valueNeeds().find(name.substr(name.find_first_not_of('-')));
        return {{}, need != valueNeeds().end() ? need->second : std::string(e.what())};
    } catch (const po::error& e) {
        return {{}, e.what()};
    }
    // The name must be a key of the table, since at() throws otherwise.
    auto refused = [](const char* name) -> OptionsResult { return {{}, valueNeeds().at(name)}; };
    AppOptions o;
    o.help = values.count("help") > 0;
    o.version = values.count("version") > 0;
    o.headless = values.count("headless") > 0;
    o.automation = values.count("automation") > 0;
    if (auto v = given(values, "host")) {
        if (v->empty()) return refused("host");
        o.server.host = *v;
    }
    if (auto v = given(values, "port")) {
        // The number is written straight into o, which is dropped when the value is refused, so a
        // bad port never reaches the caller.
        if (!parseInt(*v, o.server.port) || o.server.port < 1 || o.server.port > 65535)
            return refused("port");
    }
    if (auto v = given(values, "ca-file")) {
        if (v->empty()) return refused("ca-file");
        o.server.caFile = *v;
    }
    if (auto v = given(values, "settings-dir")) {
        if (v->empty()) return refused("settings-dir");
        o.settingsDir = *v;
    }
    if (auto v = given(values, "screenshot")) {
        if (v->empty()) return refused("screenshot");
        o.screenshotFile = *v;
    }
    if (auto v = given(values, "after")) {
        if (!parseSeconds(*v, o.screenshotAfterSeconds)) return refused("after");
        // Checked once the screenshot flag has been read, so the two may come in either order on
        // the command line.
        if (o.screenshotFile.empty()) return {{}, "--after needs --screenshot"};
    }
    return {o, {}};
}

std::string optionsHelp() {
    // The defaults quoted here are plain text, so a change to those in AppOptions, ServerOptions
    // or defaultSettingsDir() must be repeated by hand.
    return "usage: okey [options]\n"
           "  --host NAME          game server host (default localhost)\n"
           "  --port N             game server port (default 2096)\n"
           "  --ca-file FILE       extra CA certificate to trust for the server\n"
           "  --settings-dir DIR   folder for settings (default ~/.config/okey)\n"
           "  --headless           no window and no sound device (dummy drivers)\n"
           "  --automation         read commands from standard input, answer in JSON lines\n"
           "  --screenshot FILE    write the frame as PNG, then exit\n"
           "  --after SECONDS      time before the screenshot (default 0)\n"
           "  --version            the version\n"
           "  --help               this list\n";
}

std::string versionText() {
    // The macro must be a string literal, as the three pieces are joined at compile time.
    return "okey " OKEY_APP_VERSION "\n";
}

std::string defaultSettingsDir() {
    // A variable that is set but empty counts as unset. With neither variable, the folder is
    // relative to the working directory.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/okey";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/okey";
    return ".okey";
}

}  // namespace okey
