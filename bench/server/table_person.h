#pragma once

#include <atomic>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/e2e/wss_test_client.h"

namespace okey::bench {

using e2e::WssTestClient;
namespace net = boost::asio;
namespace beast = boost::beast;

// One of four people at a table, no bots: the first opens the table, the other three join it
// by its id and sit in seats 2 to 4. On his turn each thinks `think` seconds, then draws (or
// takes the discard now and then) and puts a random tile down, never the one just taken; after
// each hand the next is started. Every call but the constructor may come from any thread: the
// work is posted to the client's own.
class TablePerson {
  public:
    using Clock = std::chrono::steady_clock;

    TablePerson(net::io_context& io, net::ssl::context& tls, uint16_t port, std::string device,
                int seat, double think, uint32_t seed)
        : m_client(std::make_shared<WssTestClient>(io, tls, port)),
          m_thinking(m_client->executor()),
          m_device(std::move(device)),
          m_seat(seat),
          m_think(
              std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(think))),
          m_random(seed) {
        m_client->onFrame([this](const boost::json::object& o) { onFrame(o); });
    }

    void start() {
        m_client->start(
            [this] { m_client->send(R"({"dev": ")" + m_device + R"x(", "chz": "e2e (OS)"})x"); });
    }
    // The first of the four opens the table (it gets the next table id of the server).
    void openTable() {
        m_client->send(R"({"cr":[{ "ucret":5, "gostergeli":1, "seri":0, "dual":0 }]})");
    }
    // The others join it and sit.
    void joinTable(int64_t id) { m_client->send(R"({"jg":)" + std::to_string(id) + "}"); }

    std::function<void()> handEnded;
    std::function<void(double milliseconds)> moveSeen;  // from a move sent to its broadcast

    bool loggedIn() const { return m_loggedIn; }
    bool tableOpen() const { return m_tableOpen; }
    bool seated() const { return m_seated; }
    bool playing() const { return m_playing; }
    bool closed() const { return m_client->closed(); }
    WssTestClient& connection() { return *m_client; }

  private:
    static int64_t number(const boost::json::value& v) { return e2e::asNumber(v); }

    void onFrame(const boost::json::object& o) {
        if (o.contains("name") && o.contains("pid") && !m_loggedIn) {
            m_client->send(R"({"l":1})");
            m_loggedIn = true;
        } else if (o.contains("com")) {
            const auto& com = o.at("com");
            if (com == "cr") m_tableOpen = m_seated = true;
            if (com == "jg" && m_seat > 1 && !m_seated) {
                m_client->send(R"({"player":)" + std::to_string(m_seat) + "}");
                m_seated = true;
            }
        } else if (o.contains("oyuncu")) {
            if (o.at("oyuncu").as_array().size() == 4 && m_seat == 1 && !m_started) {
                m_started = true;
                m_client->send(R"({"start": "-" })");
            }
        } else if (o.contains("score") && o.at("score").is_array()) {
            m_rack.clear();
            if (handEnded && m_seat == 1) handEnded();
            if (m_seat == 1) m_client->send(R"({"start": "-" })");
        } else if (o.contains("hand")) {
            m_playing = true;
            m_rack.clear();
            for (const auto& t : o.at("hand").as_array()) m_rack.push_back(number(t));
            m_takeable = 0;
        } else if (o.contains("tile") && o.contains("f")) {
            const int64_t tile = number(o.at("tile"));
            if (number(o.at("f")) == m_seat) {
                std::erase(m_rack, tile);
                seen(tile);
            }
            if (o.contains("t") && number(o.at("t")) == m_seat) {
                m_takeable = tile;
                think();
            }
        } else if (o.contains("t") && o.size() == 1) {
            if (number(o.at("t")) == m_seat) think();
        } else if (o.contains("pull")) {
            const int64_t tile = number(o.at("pull"));
            if (tile != -1 && o.contains("f") && number(o.at("f")) == m_seat) {
                seen(-2);
                m_rack.push_back(tile);
                discard();
            }
        } else if (o.contains("nget")) {
            const auto& taken = o.at("nget").as_array();
            if (taken.size() >= 2 && number(taken[0]) == m_seat) {
                seen(-1);
                m_rack.push_back(number(taken[1]));
                discard(number(taken[1]));
            }
        }
    }

    void think() {
        m_thinking.expires_after(m_think);
        m_thinking.async_wait([this](beast::error_code ec) {
            if (!ec) play();
        });
    }

    void play() {
        if (m_rack.size() == 15) return discard();
        const bool take = m_takeable != 0 && m_random() % 3 == 0;
        sendMove(take ? -1 : -2);
    }

    void discard(int64_t justTaken = 0) {
        std::vector<int64_t> choices;
        for (int64_t tile : m_rack)
            if (tile != justTaken) choices.push_back(tile);
        if (choices.empty()) return;
        sendMove(choices[m_random() % choices.size()]);
    }

    // The draw and the discard after it are spaced to stay under the server's frame rate limit.
    void sendMove(int64_t move) {
        const auto due = m_lastMove + kMoveSpacing;
        if (Clock::now() < due) {
            m_thinking.expires_at(due);
            m_thinking.async_wait([this, move](beast::error_code ec) {
                if (!ec) sendMove(move);
            });
            return;
        }
        m_pendingMove = move;
        m_sentAt = m_lastMove = Clock::now();
        m_client->send(R"({"tile":)" + std::to_string(move) + "}");
    }

    void seen(int64_t move) {
        if (move != m_pendingMove) return;
        m_pendingMove = 0;
        if (moveSeen)
            moveSeen(std::chrono::duration<double, std::milli>(Clock::now() - m_sentAt).count());
    }

    static constexpr std::chrono::milliseconds kMoveSpacing{34};

    std::shared_ptr<WssTestClient> m_client;
    net::steady_timer m_thinking;
    std::string m_device;
    const int m_seat;
    const Clock::duration m_think;
    std::mt19937 m_random;
    std::atomic<bool> m_loggedIn{false};
    std::atomic<bool> m_tableOpen{false};
    std::atomic<bool> m_seated{false};
    std::atomic<bool> m_playing{false};
    bool m_started = false;
    std::vector<int64_t> m_rack;
    int64_t m_takeable = 0;
    int64_t m_pendingMove = 0;
    Clock::time_point m_lastMove;
    Clock::time_point m_sentAt;
};

}  // namespace okey::bench
