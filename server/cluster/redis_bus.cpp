/*
 * Shares players, tables, event counts and messages between nodes through Redis. Two connections
 * are in use: the command link, guarded by m_mutex and used by the callers and the keeper thread,
 * and a link of the listener thread's own, which only subscribes. The keeper renews the lease and
 * rebuilds a lost command link; callers never reconnect, they get BusUnavailable until it has done
 * so. Changes that read before they write run as Lua scripts, which Redis executes without other
 * commands in between, so two nodes cannot interleave.
 */
#include "server/cluster/redis_bus.h"

#include <openssl/rand.h>

#include <charconv>

#include "server/cluster/redis_link.h"
#include "server/log.h"
#include "server/metrics/server_metrics.h"

namespace okey::server {
namespace {

// Takes the lease when nobody holds it, renews it when this process does; 0 when another does.
constexpr std::string_view kHoldLease = R"(
local held = redis.call('GET', KEYS[1])
if not held then
  redis.call('SET', KEYS[1], ARGV[1], 'PX', ARGV[2])
  return 1
end
if held == ARGV[1] then
  redis.call('PEXPIRE', KEYS[1], ARGV[2])
  return 1
end
return 0)";

// The comparison keeps a process from deleting a lease that expired and has since been taken by
// another one.
constexpr std::string_view kReleaseLease = R"(
if redis.call('GET', KEYS[1]) == ARGV[1] then redis.call('DEL', KEYS[1]) end
return 0)";

// Notes a player's node and returns the one noted before (nil for none).
constexpr std::string_view kPlayerArrived = R"(
local before = redis.call('HGET', KEYS[1], ARGV[1])
redis.call('HSET', KEYS[1], ARGV[1], ARGV[2])
return before)";

// Forgets a player's node only when it is still the one leaving.
constexpr std::string_view kPlayerLeft = R"(
if redis.call('HGET', KEYS[1], ARGV[1]) == ARGV[2] then redis.call('HDEL', KEYS[1], ARGV[1]) end
return 0)";

// A sliding window: the events of a key are a sorted set scored by their moment; the ones that
// left the window go, and one more is counted only below the limit. The set lasts as long as its
// newest event counts.
constexpr std::string_view kCount = R"(
local now = tonumber(ARGV[1])
local window = tonumber(ARGV[2])
redis.call('ZREMRANGEBYSCORE', KEYS[1], '-inf', now - window)
if redis.call('ZCARD', KEYS[1]) >= tonumber(ARGV[3]) then return 0 end
redis.call('ZADD', KEYS[1], now, ARGV[4])
redis.call('PEXPIRE', KEYS[1], window)
return 1)";

// The first hash maps a table to its node, the second, one per room, maps it to "NODE ENTRY". One
// script writes both, so no reader sees a table in one and not in the other.
constexpr std::string_view kListTable = R"(
redis.call('HSET', KEYS[1], ARGV[1], ARGV[2])
redis.call('HSET', KEYS[2], ARGV[1], ARGV[2] .. ' ' .. ARGV[3])
return 0)";

constexpr std::string_view kUnlistTable = R"(
redis.call('HDEL', KEYS[1], ARGV[1])
redis.call('HDEL', KEYS[2], ARGV[1])
return 0)";

constexpr auto kRetry = std::chrono::seconds(1);
// The longest the listener waits for a message before it looks at its stop token again.
constexpr auto kListenWait = std::chrono::milliseconds(250);

const std::string kPresence = "okey:presence";
const std::string kTableNodes = "okey:table-node";

std::string roomKey(int room) {
    return "okey:room:" + std::to_string(room);
}

std::string channelOf(int node) {
    return "okey:to-node:" + std::to_string(node);
}

// Gives 32 hex digits from 16 random bytes, high half first: the byte 0xa7 becomes "a7". The lease
// scripts tell processes apart by this token alone, so failing random bytes are an error and not
// replaced by something guessable.
std::string randomToken() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes");
    static const char* hex = "0123456789abcdef";
    std::string token;
    for (unsigned char b : bytes) {
        token += hex[b >> 4];
        token += hex[b & 15];
    }
    return token;
}

// Wall clock and not a steady one, because the listener compares this moment with one taken on
// another node.
int64_t microsNow() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

template <typename T>
std::optional<T> wholeNumber(std::string_view text) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A missing hash field comes back as a reply that is not Text, and so reads as no node.
std::optional<int> nodeIn(const RedisValue& value) {
    if (value.kind != RedisValue::Kind::Text) return std::nullopt;
    return wholeNumber<int>(value.text);
}

}  // namespace

// An unreachable Redis does not stop construction, but a refusal or a lease held elsewhere does.
// The threads start last, after the lock is released, so a throwing constructor leaves no thread
// running on a half-built object.
RedisBus::RedisBus(Settings settings)
    : m_settings(std::move(settings)),
      m_address(parseRedisAddress(m_settings.url, "--cluster")),
      m_token(randomToken()) {
    if (m_settings.node < 1) throw BusSettingError("--node-id: a node id is 1 or more");
    {
        std::lock_guard lock(m_mutex);
        try {
            connect(true);
        } catch (const BusUnavailable&) {
            // Logged: the keeper goes on trying.
        } catch (const std::exception& e) {
            throw BusSettingError(std::string("--cluster: Redis refused this node: ") + e.what());
        }
        if (m_lease == Lease::Taken) {
            throw BusSettingError("--node-id: node " + std::to_string(m_settings.node) +
                                  " is running already (its lease in Redis at " +
                                  m_address.shown() + " is held); give each node an id of its own");
        }
    }
    m_keeper = std::jthread([this](std::stop_token stop) { keep(stop); });
    m_listener = std::jthread([this](std::stop_token stop) { listen(stop); });
}

RedisBus::~RedisBus() {
    // Both threads are asked to stop before either is joined, so their waits run out side by side.
    m_keeper.request_stop();
    m_listener.request_stop();
    // Assigning an empty jthread joins the old one. This has to come before m_mutex is taken: the
    // keeper needs that mutex to return from its wait, and would never finish if it were held
    // here.
    m_keeper = {};
    m_listener = {};
    // A node that stops gives its id back at once; one that dies leaves it to expire.
    std::lock_guard lock(m_mutex);
    // Without a held lease there is nothing to give back.
    if (!m_link || m_lease != Lease::Held) return;
    try {
        m_link->command({"EVAL", kReleaseLease, "1", leaseKey(m_settings.node), m_token});
    } catch (const std::exception&) {
    }
}

std::string RedisBus::leaseKey(int node) const {
    return "okey:lease:" + std::to_string(node);
}

void RedisBus::connect(bool quiet) {
    try {
        m_link = std::make_unique<RedisLink>(m_address, m_settings.timeout);
    } catch (const BusUnavailable& e) {
        lost(e.what());
        throw;
    }
    try {
        // When another process holds the lease the link is kept, so the keeper can go on asking
        // for the lease over it without connecting anew.
        if (!holdLease(quiet)) return;
    } catch (const BusUnavailable& e) {
        lost(e.what());
        throw;
    }
    if (m_down) {
        m_down = false;
        logLine("cluster bus: Redis at " + m_address.shown() + " answers again; node " +
                std::to_string(m_settings.node) + " is back on the bus");
    }
}

// Takes and renews the lease with the same script, so the keeper need not know which is due. It
// returns whether this process holds the lease now; a Redis failure is thrown and leaves m_lease
// as it was.
bool RedisBus::holdLease(bool quiet) {
    const RedisValue held = m_link->command({"EVAL", kHoldLease, "1", leaseKey(m_settings.node),
                                             m_token, std::to_string(m_settings.lease.count())});
    if (held.integer == 1) {
        m_lease = Lease::Held;
        return true;
    }
    // Only the change to Taken is logged; otherwise the keeper would repeat the line at each
    // attempt.
    const bool told = m_lease == Lease::Taken || quiet;
    m_lease = Lease::Taken;
    if (!told) {
        logLine("cluster bus: another process holds the lease of node " +
                std::to_string(m_settings.node) + " in Redis at " + m_address.shown() +
                "; this one takes no players until it is free (--node-id)");
    }
    return false;
}

// Drops the link and the lease state together, so that ready() cannot report a lease this node can
// no longer renew. m_down keeps the failed attempts that follow from being logged again.
void RedisBus::lost(const std::string& why) {
    m_link.reset();
    m_lease = Lease::None;
    if (m_down) return;
    m_down = true;
    logLine("cluster bus: Redis at " + m_address.shown() + " does not answer (" + why + "); node " +
            std::to_string(m_settings.node) + " takes no new players and tries again every second");
}

// Holds m_mutex for the whole of `ask`, so commands of different threads never mix on the link and
// `ask` may read m_lease; it must not call withLink again, since the mutex is not recursive. Only
// BusUnavailable drops the link: an error reply from Redis passes to the caller with the link
// intact.
template <typename Ask>
auto RedisBus::withLink(Ask&& ask) {
    std::lock_guard lock(m_mutex);
    if (!m_link) throw BusUnavailable("cluster bus: Redis at " + m_address.shown() + " is away");
    try {
        return ask(*m_link);
    } catch (const BusUnavailable& e) {
        lost(e.what());
        throw;
    }
}

void RedisBus::keep(std::stop_token stop) {
    // Renewing at a third of the lease leaves room for a failed attempt before it expires: a lease
    // of 1500 ms is renewed every 500 ms, the default of 10000 ms every second because of the
    // kRetry cap.
    const auto period = std::min<std::chrono::milliseconds>(m_settings.lease / 3, kRetry);
    std::unique_lock lock(m_mutex);
    while (!stop.stop_requested()) {
        // The wait gives m_mutex up, which is when other threads get to use the link. The
        // predicate is always false, so only the period's end or a stop request ends the wait.
        m_wake.wait_for(lock, stop, period, [] { return false; });
        if (stop.stop_requested()) return;
        try {
            if (!m_link) {
                connect();
            } else {
                holdLease();
            }
        } catch (const BusUnavailable& e) {
            // connect() has already called lost() when it throws, which leaves no link; a link
            // still there means holdLease() failed.
            if (m_link) lost(e.what());
        } catch (const std::exception& e) {
            logLine(std::string("cluster bus: ") + e.what());
        }
    }
}

void RedisBus::listen(std::stop_token stop) {
    const std::string channel = channelOf(m_settings.node);
    while (!stop.stop_requested()) {
        try {
            // A link of its own, because a subscribed connection is taken up by incoming messages,
            // and waiting on the shared one would hold m_mutex.
            RedisLink link(m_address, m_settings.timeout);
            link.send({"SUBSCRIBE", channel});
            RedisValue value;
            while (!stop.stop_requested()) {
                if (!link.next(value, kListenWait)) continue;
                // What a subscription sends is a list of three: the kind, the channel, and the
                // payload or, for "subscribe", a count.
                if (value.kind != RedisValue::Kind::List || value.items.size() != 3) continue;
                if (value.items[0].text == "subscribe") {
                    m_listening = true;
                    continue;
                }
                if (value.items[0].text != "message") continue;
                // "MICROS MESSAGE": the publication's time, for the delivery lag.
                const std::string& text = value.items[2].text;
                const size_t space = text.find(' ');
                if (space == std::string::npos) continue;
                // A prefix that is no number costs only the measurement; the message is still
                // handed on. A message sent 250000 microseconds ago is observed as 0.25 seconds.
                if (const auto sent =
                        wholeNumber<int64_t>(std::string_view(text).substr(0, space))) {
                    serverMetrics().busDeliveryLag.observe(
                        static_cast<double>(microsNow() - *sent) / 1e6);
                }
                // Copied under the lock and called outside it, so a slow receiver does not block
                // receive(), and may call it itself. A receiver just replaced can therefore still
                // be running on one message.
                Receiver receiver;
                {
                    std::lock_guard lock(m_receiverMutex);
                    receiver = m_receiver;
                }
                // A message the receiver fails on is that message's loss, not the link's.
                try {
                    if (receiver) receiver(std::string_view(text).substr(space + 1));
                } catch (const std::exception& e) {
                    logLine(std::string("cluster bus: a message failed: ") + e.what());
                }
            }
        } catch (const std::exception&) {
            // The keeper says Redis is away, once; this link comes back with it.
        }
        // Cleared before the pause, so ready() is false until a new subscription is confirmed.
        m_listening = false;
        // The mutex guards nothing; it is there because the condition variable needs one, and this
        // wait, unlike a plain sleep, ends at once on a stop request.
        std::mutex idle;
        std::unique_lock lock(idle);
        std::condition_variable_any().wait_for(lock, stop, kRetry, [] { return false; });
    }
}

// Ready means all three: the subscription is confirmed, Redis answers now, and the lease is held.
// The subscription is tested first as it costs no round trip.
bool RedisBus::ready() {
    if (!m_listening) return false;
    try {
        return withLink([&](RedisLink& link) {
            link.command({"PING"});
            return m_lease == Lease::Held;
        });
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<int> RedisBus::playerArrived(int64_t account) {
    return withLink([&](RedisLink& link) {
        return nodeIn(link.command({"EVAL", kPlayerArrived, "1", kPresence, std::to_string(account),
                                    std::to_string(node())}));
    });
}

void RedisBus::playerLeft(int64_t account) {
    withLink([&](RedisLink& link) {
        link.command(
            {"EVAL", kPlayerLeft, "1", kPresence, std::to_string(account), std::to_string(node())});
    });
}

std::optional<int> RedisBus::nodeOfPlayer(int64_t account) {
    return withLink([&](RedisLink& link) {
        return nodeIn(link.command({"HGET", kPresence, std::to_string(account)}));
    });
}

std::vector<std::optional<int>> RedisBus::nodesOfPlayers(const std::vector<int64_t>& accounts) {
    std::vector<std::optional<int>> nodes;
    // HMGET without a field is an error in Redis, so an empty list never reaches it.
    if (accounts.empty()) return nodes;
    std::vector<std::string> ask = {"HMGET", kPresence};
    for (int64_t account : accounts) ask.push_back(std::to_string(account));
    const RedisValue found = withLink([&](RedisLink& link) { return link.command(ask); });
    for (size_t i = 0; i < accounts.size(); ++i) {
        // The result keeps the order and length of `accounts`; a reply that is too short counts as
        // no node for the remaining ones.
        nodes.push_back(i < found.items.size() ? nodeIn(found.items[i]) : std::nullopt);
    }
    return nodes;
}

void RedisBus::listTable(const TableListing& table) {
    withLink([&](RedisLink& link) {
        link.command({"EVAL", kListTable, "2", kTableNodes, roomKey(table.room),
                      std::to_string(table.tableId), std::to_string(table.node), table.entry});
    });
}

void RedisBus::unlistTable(int64_t tableId, int room) {
    withLink([&](RedisLink& link) {
        link.command(
            {"EVAL", kUnlistTable, "2", kTableNodes, roomKey(room), std::to_string(tableId)});
    });
}

std::optional<int> RedisBus::nodeOfTable(int64_t tableId) {
    return withLink([&](RedisLink& link) {
        return nodeIn(link.command({"HGET", kTableNodes, std::to_string(tableId)}));
    });
}

std::vector<TableListing> RedisBus::tablesInRoom(int room) {
    const RedisValue all = withLink([&](RedisLink& link) {
        return link.command({"HGETALL", roomKey(room)});
    });
    std::vector<TableListing> tables;
    // HGETALL answers with field and value in turn, hence the step of two.
    for (size_t i = 0; i + 1 < all.items.size(); i += 2) {
        // "NODE ENTRY", as listTable wrote it; anything else is not ours and is passed over.
        const auto id = wholeNumber<int64_t>(all.items[i].text);
        const std::string& value = all.items[i + 1].text;
        // Only the first space separates: "3 a b" is node 3 with the entry "a b", so an entry may
        // hold spaces.
        const size_t space = value.find(' ');
        if (!id || space == std::string::npos) continue;
        const auto node = wholeNumber<int>(std::string_view(value).substr(0, space));
        if (!node) continue;
        tables.push_back(TableListing{*id, *node, room, value.substr(space + 1)});
    }
    // A Redis hash promises no order; sorting by id gives callers a stable list.
    std::sort(tables.begin(), tables.end(),
              [](const auto& a, const auto& b) { return a.tableId < b.tableId; });
    return tables;
}

// Counts a node as live while its lease key exists, so one that died stays listed until its lease
// expires. The lock is held across all pages of the scan.
std::vector<int> RedisBus::liveNodes() {
    std::vector<int> nodes;
    withLink([&](RedisLink& link) {
        std::string cursor = "0";
        do {
            const RedisValue page =
                link.command({"SCAN", cursor, "MATCH", "okey:lease:*", "COUNT", "100"});
            // A page is the next cursor and a list of keys. The list may be empty before the end,
            // so only the cursor "0" finishes the scan.
            if (page.items.size() != 2) break;
            cursor = page.items[0].text;
            for (const auto& key : page.items[1].items) {
                // 11 is the length of "okey:lease:", which the MATCH pattern guarantees at the
                // front: "okey:lease:7" gives 7.
                if (auto n = wholeNumber<int>(std::string_view(key.text).substr(11))) {
                    nodes.push_back(*n);
                }
            }
        } while (cursor != "0");
    });
    std::sort(nodes.begin(), nodes.end());
    // SCAN may return a key more than once; unique needs the sorted order to find the repeats.
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    return nodes;
}

// True when the event was counted, false when the limit was reached, in which case nothing is
// added. With a limit of 3 and a window of 1000, at 5000 the events up to 4000 are dropped, and
// the new one counts if at most two remain.
bool RedisBus::count(std::string_view key, int64_t limit, std::chrono::milliseconds window,
                     int64_t nowMs) {
    // Each event a member of its own, also two in one millisecond on two nodes.
    const std::string event = m_token + ":" + std::to_string(++m_events);
    return withLink([&](RedisLink& link) {
               return link
                   .command({"EVAL", kCount, "1", "okey:count:" + std::string(key),
                             std::to_string(nowMs),
                             std::to_string(std::max<int64_t>(1, window.count())),
                             std::to_string(limit), event})
                   .integer;
           }) == 1;
}

// Puts the sending time in front, where listen() cuts it off again. Redis does not store
// publications, so a message to a node that is not subscribed at that moment is lost without an
// error here.
void RedisBus::deliver(int node, std::string_view message) {
    std::string text = std::to_string(microsNow()) + " ";
    text += message;
    withLink([&](RedisLink& link) { link.command({"PUBLISH", channelOf(node), text}); });
}

void RedisBus::receive(Receiver receiver) {
    std::lock_guard lock(m_receiverMutex);
    m_receiver = std::move(receiver);
}

}  // namespace okey::server
