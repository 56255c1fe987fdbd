#include <algorithm>

#include "server/game/bot.h"
#include "server/game/declaration.h"
#include "server/game/shuffle.h"
#include "server/metrics/server_metrics.h"
#include "server/store/database.h"
#include "server/table/guarded.h"
#include "server/table/table.h"

namespace okey::server {
namespace {

// The two copies of a tile lie 52 ids apart: 5 gives 57, and 57 gives 5.
TileId twinOf(TileId tile) {
    return tile <= 52 ? tile + 52 : tile - 52;
}

const char* moveErrorToast(MoveError error) {
    switch (error) {
        case MoveError::mustDrawFirst:
            return "Taş almanız gerekiyor.";
        case MoveError::takenBack:
            return "Gelen taşı bu şekilde atamazsınız.";
        case MoveError::noSuchTile:
            return "Bu taş elinizde yok.";
        case MoveError::nothingToTake:
            return "Alınacak taş yok.";
        default:
            // Out of turn, or a second draw or take: the client already keeps a person from
            // these, so one arriving is a repeat from a slow link and needs no answer.
            return "";
    }
}

void refuse(MoveError error) {
    if (error != MoveError::none) throw BadRequest("move refused", moveErrorToast(error));
}

// Checks only shape and tile ids; whether the player holds the tiles and has finished is left to
// checkDeclaration(). Empty groups are accepted.
std::vector<std::vector<TileId>> readGroups(const boost::json::value& value) {
    if (!value.is_array() || value.as_array().size() > 15) throw BadRequest("hand: groups");
    std::vector<std::vector<TileId>> groups;
    for (const auto& g : value.as_array()) {
        if (!g.is_array() || g.as_array().size() > 15) throw BadRequest("hand: a group");
        std::vector<TileId> group;
        for (const auto& t : g.as_array()) {
            const int64_t id = readInteger(t, "hand: tile");
            // Comparing with the narrowed value catches ids that wrap: 4294967301 becomes 5 as a
            // 32-bit int, which alone could pass for a tile.
            if (!isValidTile(static_cast<int>(id)) || id != static_cast<int>(id)) {
                throw BadRequest("hand: tile id");
            }
            group.push_back(static_cast<TileId>(id));
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

}  // namespace

void Table::requestStart(int64_t) {
    // A seat kept for a player whose link dropped holds the next hand back until he is back or
    // the wait is over; so does a hand whose end is not yet in the file.
    if (m_hand || m_settling || occupiedSeats().size() < 2 || anySeatHeld()) return;
    startHand();
}

void Table::startHand() {
    const int64_t stake = m_settings.stake;
    const auto seated = occupiedSeats();
    std::vector<int64_t> accounts;
    for (int seat : seated) accounts.push_back(m_seats[seat].member->account);
    const auto balances = m_services.db.balances(accounts);
    for (size_t i = 0; i < seated.size(); ++i) {
        const int seat = seated[i];
        Member& m = *m_seats[seat].member;
        m.chips = balances[i];
        if (m.chips >= stake) continue;
        if (m.bot) {
            m.chips = m_services.db.grantQueued(m.account, std::max<int64_t>(stake * 20, 1000000),
                                                "bot_topup");
            continue;
        }
        // Someone who can no longer pay the stake stands up and watches.
        deliver(m, wire::toast("Yetersiz puan"));
        m_spectators.push_back(m);
        m_seats[seat] = Seat{};
    }
    const auto seats = occupiedSeats();
    if (seats.size() < 2) {
        sendPlayers();
        sendSpectators();
        refreshSummary();
        considerBots();
        return;
    }
    std::vector<HandStake> stakes;
    m_stakesPaid.clear();
    for (int seat : seats) {
        stakes.push_back({m_seats[seat].member->account, stake});
        m_stakesPaid.emplace_back(seat, m_seats[seat].member->account);
    }
    m_handId = m_services.db.openHand(m_settings.id, stakes);
    m_giftsThisHand.clear();
    for (int seat : seats) m_seats[seat].member->chips -= stake;
    m_pot = stake * static_cast<int64_t>(seats.size());

    auto later = std::upper_bound(seats.begin(), seats.end(), m_lastFirstSeat);
    const int first = later == seats.end() ? seats.front() : *later;
    m_lastFirstSeat = first;
    std::optional<uint64_t> seed;
    if (m_services.options.seed) {
        seed = *m_services.options.seed ^ (static_cast<uint64_t>(m_settings.id) << 32) ^
               static_cast<uint64_t>(m_handsPlayed);
    }
    m_hand.emplace(seats, first,
                   m_services.dealer ? m_services.dealer() : TileShuffler(seed).shuffled());
    serverMetrics().handDealt();
    for (int seat = 1; seat <= 4; ++seat) {
        Member keep = m_seats[seat].member.value_or(Member{});
        const bool seated = m_seats[seat].member.has_value();
        m_seats[seat] = Seat{};
        if (seated) m_seats[seat].member = keep;
    }
    broadcast(wire::handStart(m_hand->indicator(), stake, m_pot));
    for (int seat : seats) sendTo(seat, wire::rack(m_hand->rack(seat)));
    broadcast(wire::turn(first));
    refreshSummary();
    startTurn();
}

void Table::startTurn() {
    const int seat = m_hand->turn();
    // settle() raises the token too, so a value taken during one turn no longer matches once that
    // turn or the hand is over.
    ++m_turnToken;
    Seat& s = m_seats[seat];
    // Looked at once per seat and hand, on the seat's first turn. The mark is set before the
    // check, so a seat without the tile is not examined again.
    if (m_settings.indicator && !s.showedIndicator) {
        s.showedIndicator = true;
        if (m_hand->holdsAtDeal(seat, twinOf(m_hand->indicator()))) payIndicatorBonus(seat);
    }
    armTurnClock();
    if (playedByBot(seat)) scheduleBotMove();
}

// The bonus comes out of the pot and lowers what is left to win or refund: four stakes of 100 make
// 400, and one bonus leaves 300. It is capped at the pot, and an empty pot pays nothing.
void Table::payIndicatorBonus(int seat) {
    const int64_t amount = std::min(m_settings.stake, m_pot);
    if (amount <= 0) return;
    Member& m = *m_seats[seat].member;
    m.chips = m_services.db.payFromPot(m_handId, {m.account, amount, "indicator_bonus"});
    m_pot -= amount;
    broadcast(wire::indicatorBonus(m.name, amount, m_pot, seat));
    refreshSummary();
}

void Table::onMove(int seat, const boost::json::value& value) {
    const int64_t tile = readInteger(value, "tile");
    if (tile == -2) return drawFor(seat);
    if (tile == -1) return takeFor(seat);
    if (!isValidTile(static_cast<int>(tile)) || tile != static_cast<int>(tile)) {
        throw BadRequest("no such tile");
    }
    const auto discard = static_cast<TileId>(tile);
    refuse(m_hand->discard(seat, discard));
    // Only a turn he ends himself counts as played: a refused frame, or a draw left to the clock,
    // keeps counting towards his seat being played for.
    m_seats[seat].missedTurns = 0;
    afterDiscard(seat, discard);
}

void Table::drawFor(int seat) {
    TileId drawn = 0;
    refuse(m_hand->draw(seat, drawn));
    announceDraw(seat, drawn, true);
}

// The other seats learn only that a tile was drawn. The drawer sees its face if `faceUp` is set;
// otherwise he gets the same faceless message.
void Table::announceDraw(int seat, TileId drawn, bool faceUp) {
    broadcastExcept(seat, wire::otherDraw(seat));
    sendTo(seat, faceUp ? wire::ownDraw(drawn, seat) : wire::otherDraw(seat));
}

void Table::takeFor(int seat) {
    TileId taken = 0;
    refuse(m_hand->take(seat, taken));
    broadcast(wire::taken(seat, taken));
}

void Table::discardFor(int seat, TileId tile) {
    refuse(m_hand->discard(seat, tile));
    afterDiscard(seat, tile);
}

// Expects the discard to be done, so turn() already names the next seat. The pile is tested here
// and not at the draw, which lets the player who drew the last tile still declare or discard.
void Table::afterDiscard(int seat, TileId tile) {
    broadcast(wire::discarded(tile, seat, m_hand->turn()));
    if (m_hand->pileCount() == 0) return endWithoutWinner();
    startTurn();
}

// Until checkDeclaration() accepts the groups nothing in the hand changes: a refusal throws, and
// play goes on.
void Table::declare(int seat, const Request& request) {
    auto groups = readGroups(request.value);
    const int64_t finishing = readInteger(member(request.message, "b"), "b");
    if (!isValidTile(static_cast<int>(finishing)) || finishing != static_cast<int>(finishing)) {
        throw BadRequest("b: tile id");
    }
    const MoveError error = m_hand->canDeclare(seat);
    if (error == MoveError::mustDrawFirst)
        throw BadRequest("declared before drawing", "Önce taş çekmelisiniz.");
    refuse(error);
    const auto& rack = m_hand->rack(seat);
    const auto result =
        checkDeclaration(groups, static_cast<TileId>(finishing), rack, m_hand->okeyFace());
    if (result.verdict == DeclarationVerdict::notHisRack) {
        sendTo(seat, wire::rehand(rack));
        throw BadRequest("declared tiles he does not hold",
                         "Bildirdiğiniz taşlar elinizdekilerle uyuşmuyor.");
    }
    if (result.verdict == DeclarationVerdict::notFinished) {
        throw BadRequest("hand not finished", "Eliniz bitmemiş, oyuna devam edin.");
    }
    // The finishing tile is sent separately, so it comes out of the groups. A group it filled
    // alone, say {17} with 17 finishing, is left empty and removed below.
    for (auto& g : groups) {
        auto it = std::find(g.begin(), g.end(), static_cast<TileId>(finishing));
        if (it != g.end()) {
            g.erase(it);
            break;
        }
    }
    std::erase_if(groups, [](const std::vector<TileId>& g) { return g.empty(); });
    finishHand(seat, std::move(groups), static_cast<TileId>(finishing), result.kind);
}

void Table::goPairs(int seat) {
    Seat& s = m_seats[seat];
    if (s.goingPairs) {
        sendTo(seat, wire::alreadyPairs(s.member->name, seat));
        return;
    }
    s.goingPairs = true;
    broadcast(wire::goingPairs(s.member->name, seat));
}

void Table::finishHand(int seat, std::vector<std::vector<TileId>> groups, TileId finishing,
                       FinishKind kind) {
    const bool okeyFinish = roleOf(finishing, m_hand->okeyFace()).wild;
    // Pairs pay double only to a player who said beforehand that he was going for them.
    const bool declaredPairs = kind == FinishKind::pairs && m_seats[seat].goingPairs;
    const int64_t multiplier = (declaredPairs ? 2 : 1) * (okeyFinish ? 2 : 1);
    const Member winner = *m_seats[seat].member;
    const int64_t won = m_pot;
    std::vector<std::pair<int64_t, int64_t>> transfers;
    if (multiplier > 1) {
        // A doubled finish: each other player pays the stake again (and again) on top of the pot.
        for (int other : m_hand->seats()) {
            if (other == seat || !m_seats[other].member) continue;
            transfers.emplace_back(m_seats[other].member->account,
                                   (multiplier - 1) * m_settings.stake);
        }
    }
    settle({{winner.account, m_pot}}, transfers, winner.account,
           [this, seat, winner, won, okeyFinish, kind, groups = std::move(groups),
            finishing](int64_t gained) {
               const auto& sitting = m_seats[seat].member;
               if (sitting && sitting->account == winner.account) deliver(*sitting, wire::com("w"));
               if (okeyFinish) broadcast(wire::com("wb"));
               if (kind == FinishKind::pairs) {
                   broadcast(wire::pairsWin(std::max(gained, won), winner.name));
               }
               // The winner is told by "w" and keeps his streak; the shown hand is for everyone
               // else, whose streak it ends.
               broadcastExcept(seat, wire::shownHand(groups, finishing, seat));
               sendScores();
               // The seating again: the clients wait their while before asking for the next
               // hand, and the shown hand stays that long.
               sendPlayers();
           });
}

void Table::endWithoutWinner() {
    refundPot([this, lastSeat = m_hand->turn()](int64_t) {
        broadcast(wire::shownHand({}, 0, lastSeat));
        sendScores();
        sendPlayers();
    });
}

void Table::refundPot(Announcement announce) {
    // Those seated at the end, in seat order, held seats included: a leaver's stake stays in
    // the pot, and the bot playing his seat has the seat's share.
    std::vector<std::pair<int64_t, int64_t>> credits;
    const auto seats = m_hand->seats();
    const auto shares = static_cast<int64_t>(seats.size());
    for (int64_t i = 0; i < shares; ++i) {
        const int64_t share = m_pot / shares + (i < m_pot % shares ? 1 : 0);
        credits.emplace_back(m_seats[seats[static_cast<size_t>(i)]].member->account, share);
    }
    settle(credits, {}, std::nullopt, std::move(announce));
}

void Table::settle(std::vector<std::pair<int64_t, int64_t>> credits,
                   const std::vector<std::pair<int64_t, int64_t>>& transfers,
                   std::optional<int64_t> winner, Announcement announce) {
    std::vector<PotCredit> pot;
    for (auto [account, amount] : credits) {
        if (amount > 0) pot.push_back({account, amount, winner ? "win" : "pot_return"});
    }
    std::vector<ChipTransfer> doubled;
    for (auto [from, amount] : transfers) doubled.push_back({from, *winner, amount, "double"});
    std::vector<int64_t> played;
    for (auto [seat, account] : m_stakesPaid) played.push_back(account);
    const int64_t hand = m_handId;
    // The store's writer tells of the commit; the rest happens back here, after this handler,
    // so the table is never held up by the disk.
    const int64_t gained = m_services.db.settleHand(
        hand, pot, doubled, played, winner, [self = shared_from_this(), hand](bool written) {
            boost::asio::post(self->m_strand, [self, hand, written] {
                guarded(self->m_settings.id, "settlement", [&] { self->settled(hand, written); });
            });
        });
    m_settling =
        Settling{hand, std::move(played), winner, gained, m_hand->turn(), std::move(announce)};
    m_pot = 0;
    ++m_handsPlayed;
    m_hand.reset();
    ++m_turnToken;
    m_turnTimer.cancel();
    m_botTimer.cancel();
    for (int seat = 1; seat <= 4; ++seat) {
        m_seats[seat].autoplay = false;
        m_seats[seat].missedTurns = 0;
    }
    refreshSummary();
}

void Table::settled(int64_t hand, bool written) {
    if (!m_settling || m_settling->hand != hand) return;
    Settling s = std::move(*m_settling);
    m_settling.reset();
    if (written && m_services.handSettled) m_services.handSettled(hand);
    const auto seated = occupiedSeats();
    std::vector<int64_t> accounts;
    for (int seat : seated) accounts.push_back(m_seats[seat].member->account);
    const auto balances = m_services.db.balances(accounts);
    for (size_t i = 0; i < seated.size(); ++i) m_seats[seated[i]].member->chips = balances[i];
    if (!m_closed && written) {
        s.announce(s.gained);
    } else if (!m_closed) {
        // The balances are the file's again; the store returns the pot by the crash rule.
        broadcast(wire::toast("Bu elin sonucu kaydedilemedi; çanaktaki puanlar iade edilecek."));
        broadcast(wire::shownHand({}, 0, s.lastSeat));
        sendScores();
        sendPlayers();
    }
    if (written && m_services.handEnded) {
        // Everyone who paid into the pot, also one who left during the hand.
        const auto after = m_services.db.balances(s.played);
        std::vector<HandRecord> records;
        for (size_t i = 0; i < s.played.size(); ++i) {
            const bool won = s.winner && *s.winner == s.played[i];
            records.push_back({s.played[i], after[i], won, s.winner && !won, won ? s.gained : 0});
        }
        m_services.handEnded(records);
    }
    if (m_closed) return;
    // Played out by the bots after the last person left: nobody is left to tell.
    if (humanCount() == 0) return close();
    // Seats kept for players still away are looked at again once the hand's last frames are out.
    boost::asio::post(m_strand, [self = shared_from_this()] {
        guarded(self->m_settings.id, "kept seats", [&] { self->expireHolds(); });
    });
}

void Table::sendScores() {
    std::vector<wire::ScoreEntry> entries;
    for (int seat : occupiedSeats()) {
        const Member& m = *m_seats[seat].member;
        entries.push_back({seat, m.chips, m.account});
    }
    broadcast(wire::scores(entries));
    // Each player's place among all players, which the new balance may have changed.
    for (int seat : occupiedSeats()) {
        const Member& m = *m_seats[seat].member;
        if (!m.bot) deliver(m, wire::rank(m_services.db.rankOf(m.account)));
    }
}

// The seat stays in the hand and only its member changes. If it is this seat's turn, startTurn()
// has already run, so the bot is scheduled here; otherwise startTurn() does it when the turn
// comes.
void Table::replaceWithBot(int seat) {
    Seat& s = m_seats[seat];
    s.member = botMember();
    s.autoplay = false;
    s.missedTurns = 0;
    s.goingPairs = false;  // the declaration was the player's who left
    if (m_hand && m_hand->turn() == seat) scheduleBotMove();
}

}  // namespace okey::server
