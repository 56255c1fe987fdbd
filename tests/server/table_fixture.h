#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>
#include <boost/json.hpp>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/config/options.h"
#include "server/lobby/bot_roster.h"
#include "server/lobby/client_session.h"
#include "server/lobby/hub.h"
#include "server/store/database.h"

namespace okey::server::testing_support {

// Records what the server sends to one client; stands in for the WebSocket.
class RecordingTransport : public Transport {
  public:
    void deliver(std::string frame) override { frames.push_back(std::move(frame)); }
    void disconnect() override { disconnected = true; }

    std::vector<std::string> frames;
    bool disconnected = false;
};

struct Client {
    std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
    std::shared_ptr<ClientSession> session;
    size_t seen = 0;  // frames already looked at by `next`

    void send(const std::string& frame) { session->received(frame); }
    boost::json::object frame(size_t i) const {
        return boost::json::parse(transport->frames.at(i)).as_object();
    }
};

// The settings of a hub that a test turns by hand: bots at once, short turns, a fixed seed, no
// limits on logins and new accounts.
inline Options handTurnedOptions() {
    Options o;
    o.botDelaySeconds = 0;
    o.botPaceSeconds = 0;
    o.turnSeconds = 5;
    o.turnGraceSeconds = 0;
    o.seed = 1234;
    o.pictureToken = "t";
    o.signupsPerHour = 0;
    o.loginsPerMinute = 0;
    return o;
}

// Turns `io` until it is idle, the store's commits and what they bring back included (an answer
// that follows a commit may queue another write, as a sign-up does).
inline void settleLoop(boost::asio::io_context& io, Database& db) {
    for (int round = 0; round < 16; ++round) {
        io.restart();
        size_t ran = io.poll();
        db.flush();
        io.restart();
        ran += io.poll();
        if (ran == 0) return;
    }
}

// A hub on an io_context that the test turns by hand: no threads, no network.
class TableFixture {
  public:
    // The store in `file` (a file, or a named in-memory database filled beforehand); in memory
    // unless told.
    explicit TableFixture(const std::filesystem::path& file = ":memory:")
        : db(file), bots(db, 5), hub(io.get_executor(), db, options, bots) {}
    // What is queued is written while the loop its tables answer on is still there.
    ~TableFixture() { db.flush(); }

    Options options = handTurnedOptions();
    Database db{":memory:"};
    boost::asio::io_context io;
    BotRoster bots;
    Hub hub;

    std::unique_ptr<Client> connect(const std::string& address = "192.0.2.1") {
        auto client = std::make_unique<Client>();
        client->session = std::make_shared<ClientSession>(hub, client->transport,
                                                          boost::asio::make_strand(io), address);
        client->session->opened();
        return client;
    }

    std::unique_ptr<Client> login(const std::string& device,
                                  const std::string& address = "192.0.2.1") {
        auto client = connect(address);
        client->send(R"({"dev": ")" + device + "\", \"chz\": \"test (OS)\"}");
        settle();  // a new account is in the file before the login goes on
        return client;
    }

    // Turns the event loop until `done` holds or the time runs out.
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            io.restart();
            io.run_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    void settle() { settleLoop(io, db); }

    // As settle(), but it stops after `handlers` handlers: what would go on for long (bots
    // playing a hand out among themselves) is cut short, whatever is left stays queued.
    void settleAtMost(size_t handlers) {
        while (handlers > 0) {
            io.restart();
            if (io.poll_one() == 0) {
                db.flush();
                io.restart();
                if (io.poll_one() == 0) return;
            }
            --handlers;
        }
    }

    bool balanced() {
        const auto t = db.totals();
        return t.balances + t.pots == t.granted;
    }
};

// A number the server sent as a JSON number or as decimal text.
inline int64_t number(const boost::json::value& v) {
    if (v.is_string()) return std::stoll(std::string(v.as_string()));
    return v.to_number<int64_t>();
}

// Index of the first frame from `from` that has `key`, or npos. The login reply also has a
// "score", a text; the balances after a hand are the "score" array.
inline size_t find(const Client& c, const char* key, size_t from = 0) {
    for (size_t i = from; i < c.transport->frames.size(); ++i) {
        auto v = boost::json::parse(c.transport->frames[i]);
        if (!v.is_object() || !v.as_object().contains(key)) continue;
        if (std::string_view(key) == "score" && !v.as_object().at(key).is_array()) continue;
        return i;
    }
    return std::string::npos;
}

inline size_t findCom(const Client& c, const char* code, size_t from = 0) {
    for (size_t i = from; i < c.transport->frames.size(); ++i) {
        auto v = boost::json::parse(c.transport->frames[i]);
        if (v.is_object() && v.as_object().contains("com") &&
            v.as_object().at("com").as_string() == code) {
            return i;
        }
    }
    return std::string::npos;
}

// Players in the newest seat list the client was sent (0 before any).
inline size_t seatedCount(const Client& c) {
    for (size_t i = c.transport->frames.size(); i-- > 0;) {
        auto v = boost::json::parse(c.transport->frames[i]);
        if (v.is_object() && v.as_object().contains("oyuncu")) {
            return v.as_object().at("oyuncu").as_array().size();
        }
    }
    return 0;
}

}  // namespace okey::server::testing_support
