/*
 * Wraps one blocking hiredis connection and turns its replies into values that own their data.
 * There are two ways to use it: command() sends and waits for the one answer, while send() only
 * writes and next() then collects whatever arrives, as a subscription needs. A broken connection
 * is freed and thrown as BusUnavailable, after which the object stays unusable and its owner has
 * to make a new one. An error reply is a plain runtime_error and leaves the connection working.
 */
#include "server/cluster/redis_link.h"

#include <hiredis/hiredis.h>
#include <poll.h>

#include <csignal>
#include <stdexcept>

#include "server/cluster/bus.h"

namespace okey::server {
namespace {

timeval asTimeval(std::chrono::milliseconds span) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(span.count() / 1000);
    // The remainder is turned into microseconds: 1500 ms gives 1 second and 500000 microseconds.
    tv.tv_usec = static_cast<suseconds_t>(span.count() % 1000 * 1000);
    return tv;
}

// Copies the whole reply, lists recursively, so nothing points into it once hiredis frees it. Text
// is taken by length, as it may hold zero bytes.
RedisValue copy(const redisReply* reply) {
    RedisValue value;
    switch (reply->type) {
        case REDIS_REPLY_STRING:
            value.kind = RedisValue::Kind::Text;
            value.text.assign(reply->str, reply->len);
            break;
        case REDIS_REPLY_STATUS:
            value.kind = RedisValue::Kind::Status;
            value.text.assign(reply->str, reply->len);
            break;
        case REDIS_REPLY_ERROR:
            value.kind = RedisValue::Kind::Error;
            value.text.assign(reply->str, reply->len);
            break;
        case REDIS_REPLY_INTEGER:
            value.kind = RedisValue::Kind::Integer;
            value.integer = reply->integer;
            break;
        case REDIS_REPLY_ARRAY:
            value.kind = RedisValue::Kind::List;
            for (size_t i = 0; i < reply->elements; ++i)
                value.items.push_back(copy(reply->element[i]));
            break;
        // Other types, nil among them, leave the value as it was constructed.
        default:
            break;
    }
    return value;
}

struct ReplyDeleter {
    void operator()(void* reply) const { freeReplyObject(reply); }
};
using OwnedReply = std::unique_ptr<void, ReplyDeleter>;

}  // namespace

RedisLink::RedisLink(const RedisAddress& address, std::chrono::milliseconds timeout)
    : m_shown(address.shown()) {
    // hiredis writes with write(2): to a Redis that went away that raises SIGPIPE, which would
    // end the process instead of failing the command.
    static const bool ignoringBrokenPipes = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    (void)ignoringBrokenPipes;
    const timeval tv = asTimeval(timeout);
    m_context = address.socketPath.empty()
                    ? redisConnectWithTimeout(address.host.c_str(), address.port, tv)
                    : redisConnectUnixWithTimeout(address.socketPath.c_str(), tv);
    if (!m_context) throw BusUnavailable(m_shown + ": out of memory");
    if (m_context->err) lost("connecting");
    // The connect timeout covers connecting only; this one bounds each later read and write, so a
    // silent Redis cannot hold a command forever.
    if (redisSetTimeout(m_context, tv) != REDIS_OK) lost("connecting");
    // Without a password no AUTH is sent, even if a user is given. A refused login throws
    // runtime_error, not BusUnavailable, which lets RedisBus tell a refusal from an absent Redis.
    if (!address.password.empty()) {
        const RedisValue said = address.user.empty()
                                    ? command({"AUTH", address.password})
                                    : command({"AUTH", address.user, address.password});
        (void)said;
    }
    // The chosen database belongs to the connection, so each new link selects it again; 0 is where
    // a connection starts.
    if (address.database != 0) command({"SELECT", std::to_string(address.database)});
}

RedisLink::~RedisLink() {
    if (m_context) redisFree(m_context);
}

// Never returns. The error text is copied first because it lives inside the context being freed,
// and the pointer is cleared so the destructor does not free it twice.
void RedisLink::lost(const char* doing) {
    std::string why = m_context && m_context->errstr[0] ? m_context->errstr : "no answer";
    if (m_context) {
        redisFree(m_context);
        m_context = nullptr;
    }
    throw BusUnavailable(std::string(doing) + ": " + why);
}

// The lengths go along because a string_view need not end in a zero byte; the pointers stay valid
// since the arguments outlive the call to run().
RedisValue RedisLink::command(std::initializer_list<std::string_view> args) {
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (auto arg : args) {
        argv.push_back(arg.data());
        lengths.push_back(arg.size());
    }
    return run(argv, lengths);
}

RedisValue RedisLink::command(const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const auto& arg : args) {
        argv.push_back(arg.data());
        lengths.push_back(arg.size());
    }
    return run(argv, lengths);
}

RedisValue RedisLink::run(std::vector<const char*>& argv, const std::vector<size_t>& lengths) {
    if (!m_context) throw BusUnavailable(m_shown + ": not connected");
    OwnedReply reply(
        redisCommandArgv(m_context, static_cast<int>(argv.size()), argv.data(), lengths.data()));
    // No reply at all means the connection failed; an error sent by Redis arrives as a reply and
    // is handled below.
    if (!reply) lost("asking");
    RedisValue value = copy(static_cast<redisReply*>(reply.get()));
    if (value.kind == RedisValue::Kind::Error) {
        // Said before any password could be, so the text holds none.
        throw std::runtime_error(m_shown + ": " + value.text);
    }
    return value;
}

void RedisLink::send(std::initializer_list<std::string_view> args) {
    if (!m_context) throw BusUnavailable(m_shown + ": not connected");
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (auto arg : args) {
        argv.push_back(arg.data());
        lengths.push_back(arg.size());
    }
    if (redisAppendCommandArgv(m_context, static_cast<int>(argv.size()), argv.data(),
                               lengths.data()) != REDIS_OK) {
        lost("sending");
    }
    int done = 0;
    // One write may take only part of the buffer; hiredis sets `done` once it is empty.
    while (!done) {
        if (redisBufferWrite(m_context, &done) != REDIS_OK) lost("sending");
    }
}

// Returns false when nothing arrived within `wait`, leaving `value` untouched. The time applies to
// each poll, so a reply arriving in pieces, or an interrupted wait, can take longer in total.
bool RedisLink::next(RedisValue& value, std::chrono::milliseconds wait) {
    if (!m_context) throw BusUnavailable(m_shown + ": not connected");
    for (;;) {
        void* raw = nullptr;
        // The reader is asked before the socket: one read can bring several replies, and polling
        // first would wait while the next one already lies in the buffer.
        if (redisGetReplyFromReader(m_context, &raw) != REDIS_OK) lost("reading");
        if (raw) {
            OwnedReply reply(raw);
            value = copy(static_cast<redisReply*>(raw));
            return true;
        }
        pollfd ready{m_context->fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(wait.count()));
        if (polled == 0) return false;
        if (polled < 0) {
            if (errno == EINTR) continue;
            lost("waiting");
        }
        // A closed connection also wakes the poll and then fails here. After a successful read the
        // loop asks the reader again, as the reply may still be incomplete.
        if (redisBufferRead(m_context) != REDIS_OK) lost("reading");
    }
}

}  // namespace okey::server
