// The hub's side of the cluster: what it sends to a player another node holds, and what it
// hears from the other nodes.
#include <boost/asio/post.hpp>

#include "server/cluster/bus.h"
#include "server/lobby/client_session.h"
#include "server/lobby/hub.h"
#include "server/log.h"
#include "server/metrics/server_metrics.h"
#include "server/social/social.h"

namespace okey::server {

namespace {

// Builds a message with the kind, the account and, where given, the frame. The other fields keep
// their defaults, so sanction() fills in its own before it forwards.
PlayerMessage about(PlayerMessage::Kind kind, int64_t account, std::string frame = {}) {
    PlayerMessage message;
    message.kind = kind;
    message.account = account;
    message.frame = std::move(frame);
    return message;
}

}  // namespace

// 0 covers three cases: the bus notes no node for him, it notes this one, or it does not answer.
// Callers therefore treat a silent bus like a player who is offline.
int Hub::nodeElsewhere(int64_t account) {
    try {
        const auto node = m_bus.nodeOfPlayer(account);
        return node && *node != m_bus.node() ? *node : 0;
    } catch (const BusUnavailable&) {
        return 0;
    }
}

bool Hub::isOnline(int64_t account) {
    // A session here settles it, so the bus is asked only about players this node does not hold.
    return sessionOf(account) || nodeElsewhere(account) != 0;
}

bool Hub::forward(int node, const PlayerMessage& message) {
    try {
        // Returning true means only that the bus took the message. The other node looks the
        // session up again in handle() and drops the frame if he has left by then.
        m_bus.deliver(node, writePlayerMessage(message));
        return true;
    } catch (const BusUnavailable& e) {
        logLine(std::string("hub: a message for player ") + std::to_string(message.account) +
                " on node " + std::to_string(node) + " is lost: " + e.what());
        return false;
    }
}

bool Hub::sendTo(int64_t account, const std::string& frame) {
    if (auto session = sessionOf(account)) {
        session->send(frame);
        return true;
    }
    const int node = nodeElsewhere(account);
    return node != 0 && forward(node, about(PlayerMessage::Kind::frame, account, frame));
}

// Works from the look-up the caller already made, without asking the session map or the bus again.
// If he has moved since, the frame still goes to where he was found.
bool Hub::sendTo(const Whereabouts& at, const std::string& frame) {
    if (at.session) {
        at.session->send(frame);
        return true;
    }
    return at.elsewhere != 0 &&
           forward(at.elsewhere, about(PlayerMessage::Kind::frame, at.account, frame));
}

bool Hub::sendToIdle(int64_t account, const std::string& frame) {
    if (auto session = sessionOf(account)) {
        // A player connected here who is not idle ends the matter: the bus is not asked and the
        // caller gets false.
        if (!isIdle(account)) return false;
        session->send(frame);
        return true;
    }
    const int node = nodeElsewhere(account);
    // The idleFrame kind makes the other node repeat the idle check in handle(), so true here does
    // not yet mean that the invitation reached him.
    return node != 0 && forward(node, about(PlayerMessage::Kind::idleFrame, account, frame));
}

// A session here is told directly. Otherwise the sanction travels to the node that holds him, and
// when none does nothing is sent.
void Hub::sanction(int64_t account, int banType, int64_t date, bool logOut) {
    if (auto session = sessionOf(account))
        return session->sanctioned(account, banType, date, logOut);
    if (const int node = nodeElsewhere(account)) {
        PlayerMessage message = about(PlayerMessage::Kind::sanction, account);
        message.banType = banType;
        message.date = date;
        message.logOut = logOut;
        forward(node, message);
    }
}

bool Hub::arrived(int64_t account) {
    try {
        const auto before = m_bus.playerArrived(account);
        // Example: he logs in on node 2 while the bus still notes node 1, so node 1 gets
        // `displaced` and the result is true. With no earlier node, or node 2 itself, there is
        // nobody to tell.
        if (!before || *before == m_bus.node()) return false;
        // The result is left unused: even if this message is lost, he was held elsewhere and the
        // answer stays true.
        forward(*before, about(PlayerMessage::Kind::displaced, account));
        return true;
    } catch (const BusUnavailable& e) {
        // The node is not ready meanwhile and takes no one new; he plays on here.
        logLine(std::string("hub: player ") + std::to_string(account) +
                " is not noted on the bus: " + e.what());
        return false;
    }
}

bool Hub::departed(int64_t account) {
    try {
        m_bus.playerLeft(account);
        // Asked after this node has reported him gone, so a node noted now and different from this
        // one is where he has moved to.
        const auto now = m_bus.nodeOfPlayer(account);
        return now && *now != m_bus.node();
    } catch (const BusUnavailable& e) {
        logLine(std::string("hub: player ") + std::to_string(account) +
                " is not forgotten on the bus: " + e.what());
        return false;
    }
}

void Hub::received(const std::shared_ptr<Inbox>& inbox, std::string_view text) {
    auto message = readPlayerMessage(text);
    if (!message) {
        // Never shown: whatever it is, it did not come from a node of ours.
        logLine("hub: dropped a malformed message from the bus (" + std::to_string(text.size()) +
                " bytes)");
        serverMetrics().refused("bus_messages").add();
        return;
    }
    // Held while the hub's executor is read, so `hub` cannot be cleared between the check and the
    // post.
    std::lock_guard lock(inbox->mutex);
    if (!inbox->hub) return;
    // The task keeps the inbox alive, not the hub. The hub may go before the task runs, which is
    // why the pointer is checked again under the lock.
    boost::asio::post(inbox->hub->m_executor, [inbox, message = std::move(*message)] {
        std::lock_guard lock(inbox->mutex);
        if (inbox->hub) inbox->hub->handle(message);
    });
}

void Hub::handle(const PlayerMessage& message) {
    switch (message.kind) {
        case PlayerMessage::Kind::frame:
        case PlayerMessage::Kind::idleFrame:
            // Idleness is judged here, on the node that holds him, since the sender cannot see
            // whether he sits at a table.
            if (message.kind == PlayerMessage::Kind::idleFrame && !isIdle(message.account)) return;
            if (auto session = sessionOf(message.account)) session->send(message.frame);
            return;
        case PlayerMessage::Kind::sanction:
            if (auto session = sessionOf(message.account)) {
                session->sanctioned(message.account, message.banType, message.date, message.logOut);
            }
            return;
        case PlayerMessage::Kind::displaced:
            m_social->displacedElsewhere(message.account);
            return;
    }
}

}  // namespace okey::server
