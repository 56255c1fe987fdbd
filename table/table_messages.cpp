/*
 * Ties the server's table messages to the controller methods that act on them: each registration
 * pairs a text key with a lambda that passes the parsed JSON on unchanged, so reading and checking
 * the fields is left to the handler.
 */
#include "core/controller/functions_script.h"

namespace okey {

// The server's messages about the table: seats and turns, the tiles, the end of a hand.
void FunctionsScript::wireTableMessages() {
    // Held by reference so the handlers land in m_commands itself; a local copy would lose them on
    // return. The lambdas capture this as a bare pointer, so they must not run after the
    // controller is gone.
    Commands& c = m_commands;
    c.on("score", [this](const json::Value& msg) { newBalances(msg); });
    c.on("oyuncu", [this](const json::Value& msg) { playersList(msg); });
    c.on("izleyici", [this](const json::Value& msg) { spectatorsList(msg); });
    c.on("gosterge", [this](const json::Value& msg) { handStart(msg); });
    c.on("fgosterge", [this](const json::Value& msg) { tableSnapshot(msg); });
    // An incoming "hand" is a deal. CheckForhand uses the same key in the declaration it builds,
    // while a finished hand's groups arrive as "mini".
    c.on("hand", [this](const json::Value& msg) { deal(msg); });
    c.on("doGosterge", [this](const json::Value& msg) { indicatorBonus(msg); });
    c.on("rehand", [this](const json::Value& msg) { reDeal(msg); });
    c.on("tile", [this](const json::Value& msg) { discard(msg); });
    c.on("rank", [this](const json::Value& msg) { rank(msg); });
    c.on("t", [this](const json::Value& msg) { turn(msg); });
    c.on("pull", [this](const json::Value& msg) { draw(msg); });
    c.on("nget", [this](const json::Value& msg) { take(msg); });
    c.on("ciftw", [this](const json::Value& msg) { pairsWon(msg); });
    c.on("cg", [this](const json::Value& msg) { goesPairs(msg); });
    c.on("fcanak", [this](const json::Value& msg) { pot(msg); });
    c.on("mini", [this](const json::Value& msg) { showHand(msg); });
    // From here the keys are registered through onCom instead of on, so a new key must go in the
    // matching group.
    c.onCom("wb", [this](const json::Value& msg) { okeyDiscarded(msg); });
    c.onCom("cl", [this](const json::Value& msg) { tableClosed(msg); });
    c.onCom("lg", [this](const json::Value& msg) { leftTable(msg); });
    c.onCom("w", [this](const json::Value& msg) { ownWin(msg); });
    c.onCom("pass", [this](const json::Value& msg) { passNotice(msg); });
    c.onCom("cgx", [this](const json::Value& msg) { alreadyGoingPairs(msg); });
    c.onCom("-1", [this](const json::Value& msg) { automaticDiscard(msg); });
}

}  // namespace okey
