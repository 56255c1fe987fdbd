/*
 * Drives one player from the frames the server sends: onFrame updates the rack, seat and counters
 * and answers with the next move. A turn goes from play() to sendMove(), then the broadcast of the
 * draw or take comes back through onFrame and leads to discard(). Besides tile numbers a move can
 * be -1, which takes the last discard, or -2, which draws. All of it runs on the io context the
 * owner turns, and the fields have no lock.
 */
#pragma once

#include <algorithm>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/e2e/wss_test_client.h"

namespace okey::e2e {

// A person at the server as a program: logs in with a device id, opens a table in room 1, lets
// the bots sit, and plays hands legally and fast (draws or takes, then puts a random tile
// down, never the one just taken), starting the next hand after each one until it has played
// `hands`.
class PlayingClient {
  public:
    using Clock = std::chrono::steady_clock;

    PlayingClient(net::io_context& io, net::ssl::context& tls, uint16_t port, std::string device,
                  int hands, uint32_t seed)
        : m_client(std::make_shared<WssTestClient>(io, tls, port)),
          m_pace(m_client->executor()),
          m_device(std::move(device)),
          m_handsWanted(hands),
          m_random(seed) {
        // The handler keeps `this`, so the player must stay at its address while its connection
        // can still deliver frames.
        m_client->onFrame([this](const boost::json::object& o) { onFrame(o); });
    }

    void start() {
        m_client->start(
            [this] { m_client->send(R"({"dev": ")" + m_device + R"x(", "chz": "e2e (OS)"})x"); });
    }

    // The three hooks may be left empty. They run inside onFrame; handEnded comes before the next
    // start is sent, so it sees the server between hands.
    std::function<void(int hand)> handEnded;
    std::function<void(double milliseconds)> moveSeen;  // from a move sent to its broadcast
    std::function<void()> othersMove;  // another seat's discard (a bot's, at a table of bots)

    int handsPlayed() const { return m_hands; }
    bool done() const { return m_hands >= m_handsWanted; }
    int toasts() const { return m_toasts; }
    int wins() const { return m_wins; }
    bool closed() const { return m_client->closed(); }
    int64_t playerId() const { return m_pid; }
    WssTestClient& connection() { return *m_client; }

  private:
    void onFrame(const boost::json::object& o) {
        // The order of the branches matters, since frames are told apart by the keys they hold and
        // the first match wins. A discard also carries "t", so it is tested before the frame that
        // has "t" alone.
        if (o.contains("name") && o.contains("pid")) {
            m_pid = asNumber(o.at("pid"));
            m_client->send(R"({"l":1})");
            m_client->send(R"({"cr":[{ "ucret":5, "gostergeli":1, "seri":1, "dual":0 }]})");
        } else if (o.contains("score") && o.at("score").is_array()) {
            ++m_hands;
            m_rack.clear();
            if (handEnded) handEnded(m_hands);
            if (!done()) m_client->send(R"({"start": "-" })");
        } else if (o.contains("com")) {
            if (o.at("com") == "cr") m_seat = 1;
            if (o.at("com") == "w") ++m_wins;
        } else if (o.contains("oyuncu")) {
            // The start goes out once, when four are seated; later frames of this kind change
            // nothing. Further hands are started from the score branch.
            if (o.at("oyuncu").as_array().size() == 4 && !m_started) {
                m_started = true;
                m_client->send(R"({"start": "-" })");
            }
        } else if (o.contains("hand")) {
            m_rack.clear();
            for (const auto& t : o.at("hand").as_array()) m_rack.push_back(asNumber(t));
            m_takeable = 0;
        } else if (o.contains("tile") && o.contains("f")) {
            const int64_t tile = asNumber(o.at("tile"));
            if (asNumber(o.at("f")) == m_seat) {
                std::erase(m_rack, tile);
                seen(tile);
            } else if (othersMove) {
                othersMove();
            }
            // "f" is the seat that discarded and "t" the seat to move next, so the tile becomes
            // takeable when the turn passes to this player.
            if (asNumber(o.at("t")) == m_seat) {
                m_takeable = tile;
                play();
            }
        } else if (o.contains("t") && o.size() == 1) {
            if (asNumber(o.at("t")) == m_seat) play();
        } else if (o.contains("pull")) {
            const int64_t tile = asNumber(o.at("pull"));
            if (tile != -1 && asNumber(o.at("f")) == m_seat) {
                // The tile drawn is unknown until now, so the move is matched by its code -2; the
                // take below does the same with -1.
                seen(-2);
                m_rack.push_back(tile);
                discard();
            }
        } else if (o.contains("nget")) {
            const auto& taken = o.at("nget").as_array();
            if (asNumber(taken[0]) == m_seat) {
                seen(-1);
                m_rack.push_back(asNumber(taken[1]));
                discard(asNumber(taken[1]));
            }
        } else if (o.contains("toast")) {
            ++m_toasts;
            if (std::getenv("OKEY_E2E_TRACE"))
                std::fprintf(stderr, "toast: %s\n", boost::json::serialize(o).c_str());
        }
    }

    void play() {
        // With 15 tiles in the rack there is nothing to draw, and the turn is a discard straight
        // away.
        if (m_rack.size() == 15) return discard();
        // Takes about one time in three when there is a discard to take, and draws otherwise.
        const bool take = m_takeable != 0 && m_random() % 3 == 0;
        sendMove(take ? -1 : -2);
    }

    // A taken discard may not go straight back down.
    void discard(int64_t justTaken = 0) {
        // At least one tile must be left here, since the index is taken modulo the number of
        // choices.
        std::vector<int64_t> choices;
        for (int64_t tile : m_rack)
            if (tile != justTaken) choices.push_back(tile);
        sendMove(choices[m_random() % choices.size()]);
    }

    // Moves are spaced to stay under the server's frame rate limit, which refuses floods.
    void sendMove(int64_t move) {
        // With the last move sent at 100 ms, a move asked for at 110 ms waits until 134 ms and
        // then passes through here again.
        const auto due = m_lastMove + kMoveSpacing;
        if (Clock::now() < due) {
            m_pace.expires_at(due);
            m_pace.async_wait([this, move](beast::error_code ec) {
                // A cancelled wait drops its move. Setting the timer again cancels the wait before
                // it, so one move at most is waiting.
                if (!ec) sendMove(move);
            });
            return;
        }
        m_pendingMove = move;
        m_sentAt = m_lastMove = Clock::now();
        m_client->send(R"({"tile":)" + std::to_string(move) + "}");
    }

    // Times a move once: the first matching broadcast clears the pending move, and 0 means none is
    // pending.
    void seen(int64_t move) {
        if (move != m_pendingMove) return;
        m_pendingMove = 0;
        if (moveSeen) {
            moveSeen(std::chrono::duration<double, std::milli>(Clock::now() - m_sentAt).count());
        }
    }

    // At 34 ms apart, no more than about 29 moves go out in a second.
    static constexpr std::chrono::milliseconds kMoveSpacing{34};

    // Declared before m_pace, which is built from this client's executor.
    std::shared_ptr<WssTestClient> m_client;
    net::steady_timer m_pace;
    Clock::time_point m_lastMove;
    std::string m_device;
    int m_handsWanted;
    std::mt19937 m_random;
    int m_seat = 0;
    int64_t m_pid = 0;
    bool m_started = false;
    int m_hands = 0;
    int m_toasts = 0;
    int m_wins = 0;
    std::vector<int64_t> m_rack;
    int64_t m_takeable = 0;
    int64_t m_pendingMove = 0;
    Clock::time_point m_sentAt;
};

}  // namespace okey::e2e
