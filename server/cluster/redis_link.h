#pragma once

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/cluster/redis_address.h"

struct redisContext;

namespace okey::server {

// A reply of Redis, copied out of hiredis's.
struct RedisValue {
    enum class Kind { Nil, Text, Integer, List, Status, Error };
    Kind kind = Kind::Nil;
    int64_t integer = 0;
    std::string text;  // a string, a status or an error
    std::vector<RedisValue> items;

    bool isNil() const { return kind == Kind::Nil; }
};

// One connection to Redis through hiredis, blocking, for one thread at a time. Connecting
// authenticates and selects the database. Every failure to reach Redis throws BusUnavailable
// (the link is then useless: make a new one); an error reply of Redis throws std::runtime_error.
class RedisLink {
  public:
    RedisLink(const RedisAddress& address, std::chrono::milliseconds timeout);
    ~RedisLink();
    RedisLink(const RedisLink&) = delete;
    RedisLink& operator=(const RedisLink&) = delete;

    RedisValue command(std::initializer_list<std::string_view> args);
    RedisValue command(const std::vector<std::string>& args);

    // Sends a command without waiting for its reply (SUBSCRIBE); `next` reads the next reply
    // that arrives within `wait`, false when none did.
    void send(std::initializer_list<std::string_view> args);
    bool next(RedisValue& value, std::chrono::milliseconds wait);

  private:
    RedisValue run(std::vector<const char*>& argv, const std::vector<size_t>& lengths);
    [[noreturn]] void lost(const char* doing);

    std::string m_shown;
    redisContext* m_context = nullptr;
};

}  // namespace okey::server
