/*
 * Reads a Redis address into its parts and writes it back without credentials. Parsing settles the
 * URL syntax first, then takes the credentials, which both schemes share, and then applies the
 * rules of the one scheme that matches; whatever fits neither ends in BusSettingError.
 */
#include "server/cluster/redis_address.h"

#include <boost/url/parse.hpp>
#include <charconv>

#include "server/cluster/bus.h"

namespace okey::server {
namespace {

// Gives -1 for anything but a number within the range, which callers can tell apart because their
// ranges start at 0 or 1. For a port, "6380" gives 6380, while "70000" and "63x" give -1.
int wholeNumber(std::string_view text, int low, int high) {
    int value = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
        return -1;
    }
    return value;
}

}  // namespace

std::string RedisAddress::shown() const {
    std::string text = socketPath.empty() ? "redis://" + host + ":" + std::to_string(port)
                                          : "unix://" + socketPath;
    if (database != 0) text += (socketPath.empty() ? "/" : "?db=") + std::to_string(database);
    return text;
}

RedisAddress parseRedisAddress(std::string_view url, std::string_view setting) {
    // The address itself may hold a password: the message never repeats it.
    const std::string bad =
        std::string(setting) +
        ": not a Redis address (redis://HOST[:PORT][/DB] or unix:///PATH[?db=DB])";
    auto parsed = boost::urls::parse_uri(url);
    if (!parsed) throw BusSettingError(bad);
    const auto& uri = *parsed;
    RedisAddress address;
    if (uri.has_userinfo()) {
        // These accessors decode percent escapes, so a password holding "@" is written with "%40"
        // in the address.
        address.user = uri.user();
        address.password = uri.password();
    }
    if (uri.has_fragment()) throw BusSettingError(bad);
    if (uri.scheme() == "redis") {
        address.host = uri.host();
        if (address.host.empty() || uri.has_query()) throw BusSettingError(bad);
        if (uri.has_port()) {
            const int port = wholeNumber(uri.port(), 1, 65535);
            if (port < 0) throw BusSettingError(bad + ": the port is 1 to 65535");
            address.port = static_cast<uint16_t>(port);
        }
        std::string path = uri.path();
        // No path and a bare "/" both keep database 0; "/5" selects 5, and "/5/1" is refused since
        // the number must fill the rest of the path.
        if (!path.empty() && path != "/") {
            address.database = wholeNumber(std::string_view(path).substr(1), 0, 1000);
            if (address.database < 0) throw BusSettingError(bad + ": the database is a number");
        }
        return address;
    }
    if (uri.scheme() == "unix") {
        address.socketPath = uri.path();
        // A socket address has three slashes, as its host part must be empty; the size test
        // refuses a path that is only "/".
        if (!uri.host().empty() || uri.has_port() || address.socketPath.size() < 2 ||
            address.socketPath.front() != '/') {
            throw BusSettingError(bad);
        }
        if (uri.has_query()) {
            const std::string query = uri.query();
            address.database = query.starts_with("db=")
                                   ? wholeNumber(std::string_view(query).substr(3), 0, 1000)
                                   : -1;
            if (address.database < 0) throw BusSettingError(bad + ": the query is db=NUMBER");
        }
        return address;
    }
    throw BusSettingError(bad);
}

}  // namespace okey::server
