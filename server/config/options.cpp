/*
 * Turns the command line and up to two JSON settings files into one Options value, throwing
 * UsageError with the flag or key at fault when a value is bad. Control runs through loadOptions:
 * parseFlags splits the arguments into texts, applySettingsFile overlays each file on the
 * defaults, and then the flags overlay the files. Precedence is nothing more than this order of
 * assignment, so moving a step changes which source wins. Checks that span two settings wait until
 * all sources are merged. Writing a new picture token comes last, so a rejected command line
 * leaves the settings file's content alone.
 */
#include "server/config/options.h"

#include <libpq-fe.h>
#include <openssl/rand.h>

#include <algorithm>
#include <boost/json.hpp>
#include <boost/program_options.hpp>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "server/store/private_files.h"

namespace okey::server {
namespace {

namespace json = boost::json;

// `flag` only labels the error message, so callers may pass a longer label than a flag's name. T
// sets the accepted syntax too: for an unsigned T, from_chars takes no minus sign, so "-1" fails
// as text instead of wrapping to a huge value.
template <typename T>
T parseNumber(const std::string& flag, const std::string& text, T low, T high) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use and still reports success, so the end
    // pointer must be compared as well: "80x" yields 80 with `end` on the "x" and is refused.
    // Empty text and a value too large for T come back through `ec`.
    if (ec != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
        std::ostringstream out;
        out << flag << ": '" << text << "' is not a number from " << low << " to " << high;
        throw UsageError(out.str());
    }
    return value;
}

// A JSON number holds integers exactly only up to 2^53.
constexpr double kLargestWholeInJson = 9007199254740992.0;

// A comma-separated list of numbers within [low, high].
template <typename T>
std::set<T> parseList(const std::string& flag, const std::string& text, T low, T high) {
    std::set<T> values;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        // At the last item `comma` is npos, and the huge count that results is cut by substr to
        // the rest of the text. Empty items reach parseNumber and are refused, so "7,,9" and "7,"
        // both throw, while "7,7" gives a set holding one 7.
        values.insert(parseNumber<T>(flag, text.substr(start, comma - start), low, high));
        if (comma == std::string::npos) return values;
        start = comma + 1;
    }
}

// Fractions and exponents are accepted as strtod reads them: "1.5" is 1.5 and "1e3" is 1000.
double parseSeconds(const std::string& flag, const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Writing the lower bound as !(value >= 0) also refuses "nan", for which every ordered
    // comparison is false; "inf" falls to the upper bound. Empty text needs its own test, since
    // strtod would return 0 with `end` at the very end of the text.
    if (text.empty() || end != text.c_str() + text.size() || !(value >= 0) || value > 3600) {
        throw UsageError(flag + ": '" + text + "' is not a number of seconds from 0 to 3600");
    }
    return value;
}

// A PostgreSQL address as libpq reads it; whether the server answers is known only at start.
std::string storeUrl(const std::string& setting, const std::string& url) {
    // libpq also reads the "host=... dbname=..." form, which this prefix test refuses before the
    // parser sees it.
    if (!url.starts_with("postgresql://") && !url.starts_with("postgres://")) {
        throw UsageError(setting +
                         ": a PostgreSQL address, postgresql://USER@HOST[:PORT]/DATABASE");
    }
    char* error = nullptr;
    // The parse serves only as a check: its result is freed below and the address is returned as
    // it was given. On failure libpq allocates the message, which must be released with PQfreemem
    // after it is copied; the message can be null when memory ran out.
    PQconninfoOption* parsed = PQconninfoParse(url.c_str(), &error);
    if (parsed == nullptr) {
        std::string why = error ? error : "not an address libpq reads";
        PQfreemem(error);
        while (!why.empty() && why.back() == '\n') why.pop_back();
        // libpq quotes the address, and an address may hold a password.
        for (auto at = why.find(url); at != std::string::npos; at = why.find(url)) {
            // The loop ends because "..." can't contain the address, which is known by now to
            // start with a postgres scheme.
            why.replace(at, url.size(), "...");
        }
        throw UsageError(setting + ": " + why);
    }
    PQconninfoFree(parsed);
    return url;
}

// TrustedProxies reports a bad list as std::invalid_argument. Rethrowing it as UsageError adds
// which setting held the list, a flag or a key of a particular file.
TrustedProxies trustedProxies(const std::string& setting, const std::string& list) {
    try {
        return TrustedProxies(list);
    } catch (const std::invalid_argument& e) {
        throw UsageError(setting + ": " + e.what());
    }
}

// `values` is keyed by the flag with its dashes, such as "--port", and holds unparsed text. A flag
// that was not given has no entry, which is how loadOptions knows to leave the files' value in
// place.
struct Flags {
    std::map<std::string, std::string> values;
    bool help = false;
    bool version = false;
};

// Recognises flags and collects their texts without judging the values; ranges are checked in
// loadOptions. A new flag must be named in one of the lists here as well as read there, or it is
// refused as unknown.
Flags parseFlags(const std::vector<std::string>& args) {
    namespace po = boost::program_options;
    po::options_description known;
    for (const char* name : {"help,h", "version"}) {
        // With zero tokens the collected list stays empty, so only the presence of the option
        // counts. Using a list here also lets --help be repeated without an error.
        known.add_options()(name, po::value<std::vector<std::string>>()->zero_tokens());
    }
    for (const char* name : {"port",
                             "data-dir",
                             "settings",
                             "bot-delay",
                             "bot-pace",
                             "turn-seconds",
                             "seed",
                             "cert",
                             "key",
                             "bind",
                             "threads",
                             "deal-file",
                             "seat-hold",
                             "staff",
                             "staff-social",
                             "signups-per-hour",
                             "friend-request-wins",
                             "connections-per-address",
                             "logins-per-minute",
                             "max-connections",
                             "web",
                             "store"}) {
        // Values are collected, so a flag given twice keeps the last one.
        known.add_options()(name, po::value<std::vector<std::string>>());
    }
    for (const char* name :
         {"cluster", "node-id", "status-port", "status-bind", "trusted-proxies"}) {
        known.add_options()(name, po::value<std::vector<std::string>>());
    }
    po::variables_map given;
    try {
        // Guessing is switched off so that an abbreviation such as "--po" is not taken for --port.
        // Unregistered options are let through the parser so that the code below can report them
        // in its own words.
        const auto parsed = po::command_line_parser(args)
                                .options(known)
                                .style(po::command_line_style::default_style &
                                       ~po::command_line_style::allow_guessing)
                                .allow_unregistered()
                                .run();
        // include_positional makes stray words count as unknown too, since the server takes no
        // arguments besides flags.
        const auto unknown = po::collect_unrecognized(parsed.options, po::include_positional);
        if (!unknown.empty()) {
            const std::string& flag = unknown.front();
            // Cutting at "=" keeps the value out of the message: "--prot=80" is reported as
            // '--prot'. A stray word without leading dashes is shown whole.
            const std::string name = flag.starts_with("--") ? flag.substr(0, flag.find('=')) : flag;
            throw UsageError("unknown flag '" + name + "' (see --help)");
        }
        // Conversion to the declared value types happens in this call, so it has to stay inside
        // the try block for its errors to become UsageError.
        po::store(parsed, given);
    } catch (const po::invalid_command_line_syntax& e) {
        // This handler must come before the one for po::error, its base class. Only a missing
        // value gets the shorter message; for instance, "--port" as the last argument gives
        // "--port needs a value".
        if (e.kind() != po::invalid_command_line_syntax::missing_parameter) {
            throw UsageError(e.what());
        }
        throw UsageError(e.get_option_name() + " needs a value");
    } catch (const po::error& e) {
        throw UsageError(e.what());
    }
    Flags flags;
    flags.help = given.count("help") > 0;
    flags.version = given.count("version") > 0;
    for (const auto& [name, value] : given) {
        // The cast to a list of strings holds for each entry because both kinds of option above
        // are declared with that type. Declaring one with another type would make as() throw here.
        const auto& values = value.as<std::vector<std::string>>();
        // --help and --version have empty lists and are skipped, which also keeps back() from
        // being called on an empty vector.
        if (!values.empty()) flags.values["--" + name] = values.back();
    }
    return flags;
}

// Gives 48 lowercase hex digits from 24 random bytes, high half first: byte 171 (0xab) becomes
// "ab". If OpenSSL can't supply randomness it throws instead of returning a predictable token;
// that is a plain runtime_error, as the user's input is not at fault.
std::string randomToken() {
    unsigned char bytes[24];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes");
    static const char* hex = "0123456789abcdef";
    std::string token;
    for (unsigned char b : bytes) {
        token += hex[b >> 4];
        token += hex[b & 15];
    }
    return token;
}

// A missing file is no settings, unless it was named on the command line.
void applySettingsFile(Options& options, const std::filesystem::path& file, bool required) {
    // A key that is absent leaves its option untouched, so calling this for a second file overlays
    // it on the first. Keys that are not looked up below are ignored without an error. Options are
    // assigned as the keys are read, so a throw midway leaves `options` partly updated.
    std::ifstream in(file);
    if (!in && required) throw UsageError("--settings: cannot read " + file.string());
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    boost::system::error_code ec;
    json::value parsed = json::parse(text.str(), ec);
    // An empty file also ends here, because empty text is not a complete JSON value. To have no
    // settings the file must be missing or hold {}.
    if (ec || !parsed.is_object()) {
        throw UsageError(file.string() + ": not a JSON object");
    }
    const auto& o = parsed.as_object();
    // These helpers return nullopt for an absent key and throw for one of the wrong type, so
    // "port": "80" is an error and not a silently kept default.
    auto number = [&](const char* key) -> std::optional<double> {
        auto* v = o.if_contains(key);
        if (!v) return std::nullopt;
        if (!v->is_number()) throw UsageError(file.string() + ": '" + key + "' must be a number");
        return v->to_number<double>();
    };
    auto text_ = [&](const char* key) -> std::optional<std::string> {
        auto* v = o.if_contains(key);
        if (!v) return std::nullopt;
        if (!v->is_string()) throw UsageError(file.string() + ": '" + key + "' must be a text");
        return std::string(v->as_string());
    };
    // A whole number within [low, high], checked before it is converted.
    auto whole = [&](const char* key, double low, double high) -> std::optional<double> {
        auto v = number(key);
        // The range test comes before the callers' casts because converting a double that the
        // integer type can't hold is undefined behaviour. With bounds 0 and 65535, 80 passes,
        // while 80.5 fails the floor test and 70000 the upper bound.
        if (v && !(*v >= low && *v <= high && *v == std::floor(*v))) {
            throw UsageError(file.string() + ": '" + key + "' must be a whole number from " +
                             std::to_string(static_cast<int64_t>(low)) + " to " +
                             std::to_string(static_cast<int64_t>(high)));
        }
        return v;
    };
    // Seconds as the flags take them.
    auto seconds = [&](const char* key) -> std::optional<double> {
        auto v = number(key);
        if (v && !(*v >= 0 && *v <= 3600)) {
            throw UsageError(file.string() + ": '" + key + "' must be 0 to 3600 seconds");
        }
        return v;
    };
    if (auto v = whole("port", 0, 65535)) options.port = static_cast<uint16_t>(*v);
    if (auto v = text_("bind")) options.bindAddress = *v;
    if (auto v = seconds("bot_delay")) options.botDelaySeconds = *v;
    if (auto v = seconds("bot_pace")) options.botPaceSeconds = *v;
    // The lower bound is 1 because 0 is the internal mark for "use the table's own default"; to
    // get that, leave the key out.
    if (auto v = whole("turn_seconds", 1, 600)) options.turnSeconds = *v;
    if (auto v = whole("seed", 0, kLargestWholeInJson)) options.seed = static_cast<uint64_t>(*v);
    if (auto v = seconds("seat_hold")) options.seatHoldSeconds = *v;
    if (auto v = whole("signups_per_hour", 0, 1000000)) {
        options.signupsPerHour = static_cast<int>(*v);
    }
    if (auto v = whole("friend_request_wins", 0, 1000000)) {
        options.friendRequestWins = static_cast<int>(*v);
    }
    if (auto v = whole("connections_per_address", 0, 1000000)) {
        options.connectionsPerAddress = static_cast<int>(*v);
    }
    if (auto v = whole("logins_per_minute", 0, 1000000)) {
        options.loginsPerMinute = static_cast<int>(*v);
    }
    if (auto v = whole("max_connections", 0, 10000000)) {
        options.maxConnections = static_cast<int>(*v);
    }
    if (auto v = seconds("advert_seconds")) options.advertSeconds = *v;
    if (auto v = whole("daily_bonus", 0, 1000000000)) options.dailyBonus = static_cast<int64_t>(*v);
    if (auto v = whole("advert_reward", 0, 1000000000)) {
        options.advertReward = static_cast<int64_t>(*v);
    }
    // A list of whole numbers within [low, high], each checked before it is converted.
    auto wholes = [&](const char* key, double low, double high) {
        std::vector<double> values;
        auto* v = o.if_contains(key);
        if (!v) return values;
        if (!v->is_array()) throw UsageError(file.string() + ": '" + key + "' must be a list");
        for (const auto& item : v->as_array()) {
            // to_number would throw its own exception for an item that is not a number, so -1
            // stands in until the next line raises the UsageError.
            const double d = item.is_number() ? item.to_number<double>() : -1;
            if (!item.is_number() || !(d >= low && d <= high && d == std::floor(d))) {
                throw UsageError(file.string() + ": '" + key + "' lists whole numbers from " +
                                 std::to_string(static_cast<int64_t>(low)) + " to " +
                                 std::to_string(static_cast<int64_t>(high)));
            }
            values.push_back(d);
        }
        return values;
    };
    // Ids are inserted, not assigned, so the lists of both settings files and of --staff add up. A
    // later source can add staff but can't remove any.
    for (double id : wholes("staff", 1, kLargestWholeInJson)) {
        options.staffPlayers.insert(static_cast<int64_t>(id));
    }
    for (double id : wholes("staff_social", 3000001, kLargestWholeInJson)) {
        options.staffSocialIds.insert(static_cast<uint64_t>(id));
    }
    if (auto v = text_("cluster")) options.clusterUrl = *v;
    // The label carries the file's name and the key, so the same check reports a different origin
    // here than for --store.
    if (auto v = text_("store")) options.storeUrl = storeUrl(file.string() + ": 'store'", *v);
    if (auto v = whole("node_id", 1, 1000000)) options.nodeId = static_cast<int>(*v);
    // Port 0 is both the default, meaning no status port, and a valid request to pick a free one.
    // Setting statusPortGiven together with the port is what tells the two apart.
    if (auto v = whole("status_port", 0, 65535)) {
        options.statusPort = static_cast<uint16_t>(*v);
        options.statusPortGiven = true;
    }
    if (auto v = text_("status_bind")) options.statusBind = *v;
    if (auto v = text_("trusted_proxies"))
        options.trustedProxies = trustedProxies(file.string() + ": 'trusted_proxies'", *v);
    if (auto v = text_("cert")) options.certFile = *v;
    if (auto v = text_("key")) options.keyFile = *v;
    if (auto v = text_("picture_token")) options.pictureToken = *v;
    if (auto* tokens = o.if_contains("social_tokens")) {
        if (!tokens->is_object()) throw UsageError(file.string() + ": 'social_tokens' must map");
        for (const auto& [token, who] : tokens->as_object()) {
            // The is_object test guards as_object, which throws on any other kind. An entry that
            // is not an object thus ends up with null pointers and gets the same message as one
            // that lacks a field.
            const auto* id = who.is_object() ? who.as_object().if_contains("id") : nullptr;
            const auto* name = who.is_object() ? who.as_object().if_contains("name") : nullptr;
            if (!id || !id->is_number() || !name || !name->is_string()) {
                throw UsageError(file.string() + ": each social token needs an id and a name");
            }
            SocialIdentity identity{id->to_number<uint64_t>(), std::string(name->as_string())};
            if (identity.socialId <= 3000000) {
                throw UsageError(file.string() + ": social ids are above 3000000");
            }
            // Entries are merged by token: a second file replaces an identity listed under the
            // same token and keeps the others.
            options.socialTokens[std::string(token)] = identity;
        }
    }
}

// A fresh data folder gets a settings file with its own picture-service token, so no key is
// built into the program.
void ensurePictureToken(Options& options, const std::filesystem::path& file) {
    // A token from either settings file is enough, and then nothing is written. An empty
    // "picture_token" text counts as none and is replaced by a generated one.
    if (!options.pictureToken.empty()) return;
    options.pictureToken = randomToken();
    json::object settings;
    // The file is read again because it is about to be rewritten whole: starting from its own
    // content keeps the owner's other keys. Building it from `options` instead would also freeze
    // the flags and defaults of this run into the file.
    std::ifstream in(file);
    if (in) {
        std::stringstream text;
        text << in.rdbuf();
        boost::system::error_code ec;
        auto parsed = json::parse(text.str(), ec);
        if (!ec && parsed.is_object()) settings = parsed.as_object();
    }
    // Storing the token makes the next start read it back through applySettingsFile, so it stays
    // the same between runs.
    settings["picture_token"] = options.pictureToken;
    writePrivateFile(file, json::serialize(settings) + "\n");
}

}  // namespace

// The order of the file is kept, since the first tile becomes the indicator and the rest fill the
// racks in turn. The list may be shorter than the deck.
std::vector<int> readDealFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw UsageError("--deal-file: cannot read " + file.string());
    const std::string where = "--deal-file " + file.string() + ": ";
    std::vector<int> tiles;
    std::string line;
    while (std::getline(in, line)) {
        // Without a "#" find gives npos and the whole line is kept. Traced: "12, 40 # rack" is cut
        // to "12, 40 ", the comma becomes a space, and the words read are 12 and 40.
        line = line.substr(0, line.find('#'));
        std::replace(line.begin(), line.end(), ',', ' ');
        std::istringstream words(line);
        std::string word;
        while (words >> word) {
            // The label grows to name the file, so a tile of 107 in deal.txt reports "--deal-file
            // deal.txt: tile: '107' is not a number from 1 to 106".
            const int tile = parseNumber<int>(where + "tile", word, 1, 106);
            // Numbers are compared, not words, so "5" and "05" count as the same tile. The linear
            // search stays cheap because distinct tiles from 1 to 106 bound the list.
            if (std::find(tiles.begin(), tiles.end(), tile) != tiles.end()) {
                throw UsageError(where + "tile " + word + " is listed twice");
            }
            tiles.push_back(tile);
        }
    }
    if (tiles.empty()) throw UsageError(where + "lists no tiles");
    // front() relies on the check for an empty list just above. Tiles 105 and 106 are allowed
    // anywhere after the first place.
    if (tiles.front() > 104) throw UsageError(where + "a fake okey cannot be the indicator");
    return tiles;
}

// A variable that is set but empty is treated as unset. With neither available, the folder is
// relative to the working directory, so starting the server elsewhere would then use different
// data.
std::filesystem::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "okey-server";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local/share/okey-server";
    }
    return "okey-server-data";
}

// The defaults quoted here are typed by hand and not taken from Options, so changing one there
// means changing this text too.
std::string usageText() {
    return "usage: okey-server [flags]\n"
           "  --port N            port of the wss service (default 2096; 0 picks a free one)\n"
           "  --bind ADDR         address to listen on (default 127.0.0.1)\n"
           "  --data-dir DIR      accounts, certificates and settings.json (CA: DIR/ca.pem)\n"
           "  --settings FILE     settings read after DIR/settings.json, winning over it (the\n"
           "                      server never writes FILE, so it may be read-only)\n"
           "  --bot-delay SECONDS how long a player waits alone before bots sit (default 5)\n"
           "  --bot-pace SECONDS  bots' thinking time per move (default 1.5)\n"
           "  --turn-seconds N    length of every turn (default 15 on fast tables, else 25)\n"
           "  --seed N            shuffle from a fixed seed, to replay games\n"
           "  --cert FILE --key FILE  serve this certificate instead of the own CA's\n"
           "  --threads N         worker threads (default: one per core, at most 8)\n"
           "  --seat-hold SECONDS a player whose link drops keeps his seat for the rest of the\n"
           "                      hand and at least this long (default 60)\n"
           "  --signups-per-hour N  new accounts one address may open per hour (default 5;\n"
           "                      0: no limit)\n"
           "  --friend-request-wins N  won hands a player needs to ask for friendship (default\n"
           "                      10)\n"
           "  --connections-per-address N  connections one address may hold (default 32; 0: no\n"
           "                      limit)\n"
           "  --logins-per-minute N  logins from one address per minute (default 20; 0: none)\n"
           "  --max-connections N connections in all (default 20000; 0: no limit)\n"
           "  --deal-file FILE    tests and demos only: deal every hand with the tile ids of FILE\n"
           "                      on top (the indicator, then the first player's 15 tiles, then\n"
           "                      14 for each next player); the rest shuffled; '#' comments\n"
           "  --staff ID[,ID...]  these player ids are staff (beside the settings' list)\n"
           "  --staff-social ID[,ID...]  the social accounts of these social ids are staff\n"
           "  --store URL         keep the accounts and the ledger in the PostgreSQL database at\n"
           "                      URL (postgresql://USER@HOST[:PORT]/DB[?passfile=FILE]);\n"
           "                      default: DIR/okey.sqlite\n"
           "  --cluster URL       run as a node of a cluster sharing the Redis at URL\n"
           "                      (redis://HOST[:PORT][/DB] or unix:///PATH)\n"
           "  --node-id N         this node's id in the cluster, its own (1 or more)\n"
           "  --status-port N     serve /health and /metrics over HTTP on this port (0 picks\n"
           "                      a free one; default: none)\n"
           "  --status-bind ADDR  address of the status port (default 127.0.0.1)\n"
           "  --trusted-proxies ADDR[/BITS][,...]  connections from these open with a PROXY\n"
           "                      protocol header (HAProxy's send-proxy), whose address is the\n"
           "                      player's; from anyone else no header is read\n"
           "  --web DIR           serve the browser client's page from DIR at https://HOST:PORT/\n"
           "  --version           the version\n"
           "  --help              this text\n"
           "settings.json in the data folder and the --settings file may hold: port, bind,\n"
           "bot_delay, bot_pace, turn_seconds, seed, seat_hold, signups_per_hour,\n"
           "friend_request_wins, connections_per_address, logins_per_minute, max_connections,\n"
           "cert, key, picture_token (made on first start) and\n"
           "social_tokens: {\"TOKEN\": {\"id\": 3000001, \"name\": \"NAME\"}} for social logins,\n"
           "staff: [player ids] and staff_social: [social ids] for the staff accounts,\n"
           "daily_bonus (chips, default 2500), advert_reward (chips, default 1000),\n"
           "advert_seconds (how long the advert runs, default 5),\n"
           "store, cluster, node_id, status_port, status_bind and trusted_proxies "
           "(\"ADDR,...\").\n";
}

// OKEY_SERVER_VERSION must expand to a string literal, because it is joined to its neighbours by
// literal concatenation.
std::string versionText() {
    return "okey-server " OKEY_SERVER_VERSION "\n";
}

std::optional<Options> loadOptions(const std::vector<std::string>& args, std::string* reply) {
    Flags flags = parseFlags(args);
    // This returns before the data folder is created or any file read, so asking for help has no
    // side effects. Flag names are already checked by then, but values are not: "--port abc
    // --help" prints the help. With both flags given, help wins.
    if (flags.help || flags.version) {
        if (reply) *reply = flags.help ? usageText() : versionText();
        return std::nullopt;
    }
    Options options;
    // The pointer refers into `flags.values`, so that map must not change while the result is in
    // use.
    auto flag = [&](const char* name) -> const std::string* {
        auto it = flags.values.find(name);
        return it == flags.values.end() ? nullptr : &it->second;
    };
    options.dataDir =
        flag("--data-dir") ? std::filesystem::path(*flag("--data-dir")) : defaultDataDir();
    if (options.dataDir.empty()) throw UsageError("--data-dir: needs a folder");
    const auto settingsFile = options.dataDir / "settings.json";
    try {
        // The folder has to exist before the end of this function, where ensurePictureToken may
        // write into it. Filesystem errors are turned into UsageError so that the message names
        // the flag to correct.
        createPrivateFolder(options.dataDir);
        // An older server left its settings, tokens and all, readable by everyone.
        narrowToOwner(settingsFile);
    } catch (const std::filesystem::filesystem_error& e) {
        throw UsageError(std::string("--data-dir: ") + e.what());
    }
    // From here on each step overwrites the one before. With port 3000 in settings.json, 4000 in
    // the --settings file and --port 5000, the value goes 2096, 3000, 4000, 5000.
    applySettingsFile(options, settingsFile, false);
    if (auto* v = flag("--settings")) applySettingsFile(options, *v, true);
    if (auto* v = flag("--port")) options.port = parseNumber<uint16_t>("--port", *v, 0, 65535);
    if (auto* v = flag("--bind")) options.bindAddress = *v;
    if (auto* v = flag("--bot-delay")) options.botDelaySeconds = parseSeconds("--bot-delay", *v);
    if (auto* v = flag("--bot-pace")) options.botPaceSeconds = parseSeconds("--bot-pace", *v);
    if (auto* v = flag("--turn-seconds")) {
        options.turnSeconds = parseNumber<int>("--turn-seconds", *v, 1, 600);
    }
    if (auto* v = flag("--seed")) {
        // The flag takes the full 64-bit range, whereas the "seed" key stops at 2^53 because it
        // passes through a double.
        options.seed = parseNumber<uint64_t>("--seed", *v, 0, UINT64_MAX);
    }
    // Read from the command line only, like --deal-file and --web: the settings files have no key
    // for it. 0 is refused, so the automatic count is chosen by leaving the flag out.
    if (auto* v = flag("--threads")) options.threads = parseNumber<int>("--threads", *v, 1, 64);
    if (auto* v = flag("--seat-hold")) options.seatHoldSeconds = parseSeconds("--seat-hold", *v);
    if (auto* v = flag("--signups-per-hour")) {
        options.signupsPerHour = parseNumber<int>("--signups-per-hour", *v, 0, 1000000);
    }
    if (auto* v = flag("--friend-request-wins")) {
        options.friendRequestWins = parseNumber<int>("--friend-request-wins", *v, 0, 1000000);
    }
    if (auto* v = flag("--connections-per-address")) {
        options.connectionsPerAddress =
            parseNumber<int>("--connections-per-address", *v, 0, 1000000);
    }
    if (auto* v = flag("--logins-per-minute")) {
        options.loginsPerMinute = parseNumber<int>("--logins-per-minute", *v, 0, 1000000);
    }
    if (auto* v = flag("--max-connections")) {
        options.maxConnections = parseNumber<int>("--max-connections", *v, 0, 10000000);
    }
    if (auto* v = flag("--deal-file")) options.dealTiles = readDealFile(*v);
    if (auto* v = flag("--staff")) {
        // Merging keeps the ids that came from the settings files, unlike the plain assignments
        // around it, where the flag replaces the file's value.
        options.staffPlayers.merge(parseList<int64_t>("--staff", *v, 1, INT64_MAX));
    }
    if (auto* v = flag("--staff-social")) {
        options.staffSocialIds.merge(
            parseList<uint64_t>("--staff-social", *v, 3000001, UINT64_MAX));
    }
    if (auto* v = flag("--cluster")) options.clusterUrl = *v;
    if (auto* v = flag("--store")) options.storeUrl = storeUrl("--store", *v);
    if (auto* v = flag("--node-id")) options.nodeId = parseNumber<int>("--node-id", *v, 1, 1000000);
    if (auto* v = flag("--status-port")) {
        options.statusPort = parseNumber<uint16_t>("--status-port", *v, 0, 65535);
        options.statusPortGiven = true;
    }
    if (auto* v = flag("--status-bind")) options.statusBind = *v;
    if (auto* v = flag("--trusted-proxies")) {
        // The flag replaces the whole list from the files; the two are not joined.
        options.trustedProxies = trustedProxies("--trusted-proxies", *v);
    }
    // Checked only after the merge, since the address may come from a file and the id from a flag.
    // Every source requires at least 1, so 0 can only mean that no id was given.
    if (!options.clusterUrl.empty() && options.nodeId == 0) {
        throw UsageError("--node-id: each node of a cluster (--cluster) needs an id of its own");
    }
    if (auto* v = flag("--web")) options.webDir = *v;
    if (auto* v = flag("--cert")) options.certFile = *v;
    if (auto* v = flag("--key")) options.keyFile = *v;
    // The two emptiness tests differ exactly when one path is set without the other. A certificate
    // named in a file and a key named by a flag still make a valid pair.
    if (options.certFile.empty() != options.keyFile.empty()) {
        throw UsageError("--cert and --key go together");
    }
    ensurePictureToken(options, settingsFile);
    return options;
}

}  // namespace okey::server
