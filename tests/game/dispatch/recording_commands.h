/*
 * Builds a Commands table whose handlers do nothing but append a fixed name to a list, so that a
 * test can read which handler a message reached. The constructor wires the whole table through two
 * small helpers, one for keys and one for "com" codes. The handlers keep a pointer to the object
 * they were built in, so it has to stay in place while its table is in use; a copy's handlers
 * would still write to the list of the first object.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/dispatch/commands.h"

namespace okey::test {

// A dispatch table whose every key and code records the name of the handler the client gives it.
struct RecordingCommands {
    // Names in the order the handlers ran. Nothing here clears the list, so it grows over all the
    // messages sent through one object.
    std::vector<std::string> ran;
    Commands commands;

    // Commands throws on a key or code that it does not know or that is taken already, and nothing
    // here catches it, so a slip in this list fails each test that builds the recorder.
    RecordingCommands() {
        // The name is copied into the handler, because the handler runs long after this parameter
        // is gone.
        const auto key = [this](std::string_view k, std::string name) {
            commands.on(k, [this, name](const json::Value&) { ran.push_back(name); });
        };
        // Keys and codes are wired separately, so "freq" can stand in both lists under two names.
        const auto com = [this](std::string_view code, std::string name) {
            commands.onCom(code, [this, name](const json::Value&) { ran.push_back(name); });
        };
        key("io", "onlineCount");
        key("name", "loginReply");
        key("ps", "panelStatsFill");
        key("leaders", "fillLeadersPanel");
        key("weekly", "fillweeklyPanel");
        key("tecrube", "fillTecrubePanel");
        key("ioo", "roomPlayerCounts");
        key("gamelist", "tableList");
        key("score", "newBalances");
        key("oyuncu", "playersList");
        key("izleyici", "spectatorsList");
        key("gosterge", "handStart");
        key("fgosterge", "tableSnapshot");
        key("hand", "deal");
        key("doGosterge", "indicatorBonus");
        key("rehand", "reDeal");
        key("tile", "discard");
        key("rank", "rank");
        key("t", "turn");
        key("pull", "draw");
        key("nget", "take");
        key("ciftw", "pairsWon");
        key("cg", "goesPairs");
        key("fcanak", "pot");
        key("gift", "giftReceived");
        key("mini", "showHand");
        key("freq2", "friendRequestAccepted");
        key("friends", "friendList");
        key("delf", "friendRemoved");
        key("on", "friendOnline");
        key("off", "friendOffline");
        key("ijg", "friendAtTable");
        key("ilg", "friendLeftTable");
        key("fc", "friendChat");
        key("chat", "tableChat");
        key("goz", "tablePlayersBox");
        key("fscore", "friendScore");
        key("freq", "friendRequest");
        key("dav", "tableInvitation");
        key("davlist", "invitationCandidates");
        key("toast", "ToastBox");
        key("bantype", "banNotice");
        key("admin", "HelpPanelFill");  // "last10" too
        key("sikayetler", "SikayetFill");
        key("last10buy", "lastbuyfill");
        key("userq", "userqfill");
        key("userdip", "userdipfill");
        key("userfc", "userfcfill");
        com("regdev", "registerDevice");
        com("regfb", "socialLoginRequested");
        com("clfb", "socialLoginExpired");
        com("co", "viewedIsNoFriend");
        com("cox", "viewedIsFriend");
        com("ncs", "nameChangeSaved");
        com("wb", "okeyDiscarded");
        com("msx", "chatSwitchedOff");
        com("mso", "ownerOnly");
        com("cl", "tableClosed");
        // The same name as for the key "toast", so the recorded name alone does not tell which of
        // the two messages came.
        com("ip", "ToastBox");
        com("freq", "friendRequestDelivered");
        com("frex", "friendRequestWithdrawn");
        com("frez", "friendRequestApproved");
        com("ftx", "requestsTooFast");
        com("gc10", "needsTenWins");
        com("sus", "playerMuted");
        com("cr", "tableCreated");
        com("jg", "joinAccepted");
        com("lg", "leftTable");
        com("hf", "stakeRefused");
        com("lk", "handRunningRefused");
        com("w", "ownWin");
        // "re" has no entry in this list, because onCom() refuses it.
        com("pass", "passNotice");
        com("gx", "noMoreGifts");
        com("cgx", "alreadyGoingPairs");
        com("gla", "showGuestLogin");
        com("xipa", "deviceHasAccount");
        com("bns", "dailyBonus");
        com("ik", "watchAndEarn");
        com("ral", "showWatchButton");
        // This code is the text "-1"; the same value sent as a JSON number does not reach it.
        com("-1", "automaticDiscard");
        com("adm", "showStaffButton");
    }
};

}  // namespace okey::test
