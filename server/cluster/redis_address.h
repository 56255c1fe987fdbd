#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace okey::server {

// Where Redis listens, read from redis://[[USER]:PASSWORD@]HOST[:PORT][/DB] or
// unix://[[USER]:PASSWORD@]/PATH[?db=DB].
struct RedisAddress {
    std::string host;  // empty for a unix socket
    uint16_t port = 6379;
    std::string socketPath;  // set for a unix socket
    std::string user;
    std::string password;
    int database = 0;

    // The address without its credentials, for logs and messages.
    std::string shown() const;
};

// Throws BusSettingError naming `setting` when `url` is not such an address.
RedisAddress parseRedisAddress(std::string_view url, std::string_view setting);

}  // namespace okey::server
