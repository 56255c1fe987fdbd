#pragma once

#include <array>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "server/config/options.h"
#include "server/game/hand.h"
#include "server/game/solver.h"
#include "server/protocol/request.h"
#include "server/protocol/wire.h"
#include "server/store/gift_store.h"
#include "server/store/profile_store.h"
#include "server/table/member.h"

namespace okey::server {

class Database;
class BotRoster;

struct TableSettings {
    int64_t id = 0;
    int room = 1;
    int64_t stake = 0;
    bool fast = false;       // "seri": shorter turns
    bool indicator = false;  // "gostergeli": the indicator bonus is paid
    bool dual = false;       // two players, seats 1 and 3
    std::string name;
};

struct TableServices {
    Database& db;
    const Options& options;
    BotRoster& bots;
    std::function<void(int64_t tableId)> closed;
    // Where a hand's 106 tiles come from; empty: shuffled (from the seed setting when given).
    std::function<std::vector<TileId>()> dealer;
    // Told when a person sits down at the table (true) or no longer sits there (false).
    std::function<void(int64_t account, bool seated)> seating;
    // The people who muted `sender`: his table chat does not reach them. Sorted.
    std::function<std::vector<int64_t>(int64_t sender)> mutedBy = {};
    // Told at every hand's end, once the chips have moved, of everyone who paid a stake.
    std::function<void(const std::vector<HandRecord>& players)> handEnded = {};
    // Told of the store's hand once its chips have moved (the weekly ranking counts them).
    std::function<void(int64_t hand)> handSettled = {};
    // Takes a gift's price from its sender: false when he cannot pay; else `written` tells once
    // the gift is in the file, or that it is not. Unset, no gift is sent.
    std::function<bool(GiftSent gift, Database::Written written)> chargeGift = {};
    // A balance changed outside a hand's end (a gift): his friends hear of it.
    std::function<void(int64_t account, int64_t chips)> chipsChanged = {};
};

// One table: its seats, spectators and the hand in play. Everything runs on the table's own
// strand; the public calls only post there, so callers on any thread are safe.
class Table : public std::enable_shared_from_this<Table> {
  public:
    using Executor = boost::asio::strand<boost::asio::any_io_executor>;

    Table(boost::asio::any_io_executor executor, TableSettings settings, TableServices services);

    const TableSettings& settings() const { return m_settings; }
    wire::TableEntry summary() const;

    void create(Member creator);
    // Watch the table; a player who still has a seat here sits down in it again.
    void join(Member spectator);
    // Leave on purpose; `answer` sends com "lg" to `peer`, also when he was no longer here.
    void leave(int64_t account, std::weak_ptr<Peer> peer, bool answer);
    // The link of `peer` to this account ended (closed, or another login took the account
    // over). During a hand the seat is kept and played for him; otherwise he leaves.
    void drop(int64_t account, std::weak_ptr<Peer> peer);
    // The account logged in again: seated back with the table's state, when the seat is kept.
    void rejoin(Member member);
    void request(int64_t account, Request request);
    // Sends `to` who sits in each seat ("goz").
    void tellPlaces(std::weak_ptr<Peer> to);

  private:
    struct Seat {
        std::optional<Member> member;
        bool autoplay = false;  // a bot plays the seat for the rest of the hand
        int missedTurns = 0;
        bool goingPairs = false;
        bool showedIndicator = false;
        bool away = false;  // the player's link dropped; his seat is kept until `heldUntil`
        std::chrono::steady_clock::time_point heldUntil;
    };

    using Clock = std::chrono::steady_clock;

    // membership (table.cpp)
    template <typename Work>
    void post(const char* what, Work work);
    void doJoin(Member spectator);
    void doLeave(int64_t account, const std::weak_ptr<Peer>& peer, bool answer);
    void doDrop(int64_t account, const std::weak_ptr<Peer>& peer);
    void doRejoin(const Member& member);
    void afterMembershipChange();
    void reportSeating();
    void doRequest(int64_t account, const Request& request);
    void takeSeat(int64_t account, const boost::json::value& seat);
    void sendChat(int64_t account, const boost::json::value& line);
    // The owner switches the table's chat off or on again ({"sohbet":0|1}).
    void switchChat(int64_t account, const boost::json::value& value);
    // {"gift":id, "gt":seat} from someone seated or watching (table_gifts.cpp).
    void sendGift(int64_t account, const Request& request);
    void giftWritten(int64_t account, const std::string& shown, bool written);
    int seatOf(int64_t account) const;
    Member* spectator(int64_t account);
    std::vector<int> seatNumbers() const;
    std::vector<int> occupiedSeats() const;
    int humanCount() const;
    void broadcast(const std::string& frame);
    void broadcastExcept(int seat, const std::string& frame);
    void sendTo(int seat, const std::string& frame);
    std::string playersFrame() const;
    std::string spectatorsFrame() const;
    void sendPlayers();
    void sendSpectators();
    // The table's outward picture changed: its lobby entry, and who the hub hears sits here.
    void refreshSummary();
    void close();
    // Kept seats (table_hold.cpp)
    bool anySeatHeld() const;
    void armHoldTimer();
    void expireHolds();
    void sendHandState(const Member& to, int ownSeat);
    void replayDiscards(const Member& to, int ownSeat);
    Member botMember();
    void releaseBot(const Member& member);

    // the hand (table_hand.cpp)
    void requestStart(int64_t account);
    void startHand();
    void startTurn();
    void onMove(int seat, const boost::json::value& tile);
    void drawFor(int seat);
    // Everyone sees a tile leave the pile face down; the drawer sees its face when `faceUp`.
    void announceDraw(int seat, TileId drawn, bool faceUp);
    void takeFor(int seat);
    void discardFor(int seat, TileId tile);
    void afterDiscard(int seat, TileId tile);
    void declare(int seat, const Request& request);
    void goPairs(int seat);
    void finishHand(int seat, std::vector<std::vector<TileId>> groups, TileId finishing,
                    FinishKind kind);
    void endWithoutWinner();
    // What the players are told of a hand's end once its chips are in the file; `gained` is
    // what the winner got.
    using Announcement = std::function<void(int64_t gained)>;
    // A hand with no winner: the pot goes back to those seated at its end.
    void refundPot(Announcement announce);
    // Moves the hand's chips and ends it; the announcement waits for the store's commit.
    void settle(std::vector<std::pair<int64_t, int64_t>> credits,
                const std::vector<std::pair<int64_t, int64_t>>& transfers,
                std::optional<int64_t> winner, Announcement announce);
    // Back on the strand once the settlement of `hand` is in the file, or failed to get there.
    void settled(int64_t hand, bool written);
    void sendScores();
    void payIndicatorBonus(int seat);
    void replaceWithBot(int seat);

    // clocks and bots (table_bots.cpp)
    std::chrono::milliseconds turnLength() const;
    void armTurnClock();
    void onTurnClock(uint64_t token);
    void timeOut(int seat);
    TileId automaticDiscard(int seat) const;
    bool playedByBot(int seat) const;
    void scheduleBotMove();
    void botMove(uint64_t token);
    void considerBots();
    void seatBots();

    Executor m_strand;
    TableSettings m_settings;
    TableServices m_services;
    std::array<Seat, 5> m_seats;  // 1..4
    std::vector<Member> m_spectators;
    std::optional<Hand> m_hand;
    int64_t m_handId = 0;
    int64_t m_pot = 0;
    int64_t m_handsPlayed = 0;
    int m_lastFirstSeat = 0;
    std::vector<std::pair<int, int64_t>> m_stakesPaid;  // seat and account of each stake
    // A hand that ended and waits for its settlement's commit; no hand starts meanwhile.
    struct Settling {
        int64_t hand = 0;
        std::vector<int64_t> played;
        std::optional<int64_t> winner;
        int64_t gained = 0;
        int lastSeat = 0;
        Announcement announce;
    };
    std::optional<Settling> m_settling;
    uint64_t m_turnToken = 0;
    boost::asio::steady_timer m_turnTimer;
    boost::asio::steady_timer m_botTimer;
    boost::asio::steady_timer m_arrivalTimer;
    boost::asio::steady_timer m_holdTimer;
    bool m_closed = false;
    int64_t m_owner = 0;  // who opened the table
    bool m_chatOff = false;
    std::map<int64_t, int> m_giftsThisHand;  // by sender, since the last deal
    std::set<int64_t> m_reportedSeated;      // the people the hub was last told sit here

    mutable std::mutex m_summaryMutex;
    wire::TableEntry m_summary;
};

}  // namespace okey::server
