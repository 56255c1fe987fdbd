#pragma once

#include <string_view>

#include "platform/json/json.h"

namespace okey {

// What `Commands` calls for each kind of server message. Every handler receives the whole message
// and reads its own fields from it. The controller overrides what it handles; everything left
// alone does nothing, so a message whose feature is not built yet passes without effect.
class CommandHandlers {
  public:
    virtual ~CommandHandlers() = default;

    // The top notice, for the two messages that only show a text.
    virtual void ToastBox(std::string_view /*text*/) {}

    // Account
    virtual void onlineCount(const json::Value& /*msg*/) {}  // "io"
    virtual void loginReply(const json::Value& /*msg*/) {}   // "name"
    // Profile and leaderboards
    virtual void panelStatsFill(const json::Value& /*msg*/) {}    // "ps"
    virtual void fillLeadersPanel(const json::Value& /*msg*/) {}  // "leaders"
    virtual void fillweeklyPanel(const json::Value& /*msg*/) {}   // "weekly"
    virtual void fillTecrubePanel(const json::Value& /*msg*/) {}  // "tecrube"
    // Lobby
    virtual void roomPlayerCounts(const json::Value& /*msg*/) {}  // "ioo"
    virtual void tableList(const json::Value& /*msg*/) {}         // "gamelist"
    // Table
    virtual void newBalances(const json::Value& /*msg*/) {}     // "score"
    virtual void playersList(const json::Value& /*msg*/) {}     // "oyuncu"
    virtual void spectatorsList(const json::Value& /*msg*/) {}  // "izleyici"
    virtual void handStart(const json::Value& /*msg*/) {}       // "gosterge"
    virtual void tableSnapshot(const json::Value& /*msg*/) {}   // "fgosterge"
    virtual void deal(const json::Value& /*msg*/) {}            // "hand"
    virtual void indicatorBonus(const json::Value& /*msg*/) {}  // "doGosterge"
    virtual void reDeal(const json::Value& /*msg*/) {}          // "rehand"
    virtual void discard(const json::Value& /*msg*/) {}         // "tile"
    virtual void rank(const json::Value& /*msg*/) {}            // "rank"
    virtual void turn(const json::Value& /*msg*/) {}            // "t"
    virtual void draw(const json::Value& /*msg*/) {}            // "pull"
    virtual void take(const json::Value& /*msg*/) {}            // "nget"
    virtual void pairsWon(const json::Value& /*msg*/) {}        // "ciftw"
    virtual void goesPairs(const json::Value& /*msg*/) {}       // "cg"
    virtual void pot(const json::Value& /*msg*/) {}             // "fcanak"
    virtual void giftReceived(const json::Value& /*msg*/) {}    // "gift"
    virtual void showHand(const json::Value& /*msg*/) {}        // "mini"
    // Friends and chat
    virtual void friendRequestAccepted(const json::Value& /*msg*/) {}  // "freq2"
    virtual void friendList(const json::Value& /*msg*/) {}             // "friends"
    virtual void friendRemoved(const json::Value& /*msg*/) {}          // "delf"
    virtual void friendOnline(const json::Value& /*msg*/) {}           // "on"
    virtual void friendOffline(const json::Value& /*msg*/) {}          // "off"
    virtual void friendAtTable(const json::Value& /*msg*/) {}          // "ijg"
    virtual void friendLeftTable(const json::Value& /*msg*/) {}        // "ilg"
    virtual void friendChat(const json::Value& /*msg*/) {}             // "fc"
    virtual void tableChat(const json::Value& /*msg*/) {}              // "chat"
    virtual void tablePlayersBox(const json::Value& /*msg*/) {}        // "goz"
    virtual void friendScore(const json::Value& /*msg*/) {}            // "fscore"
    virtual void friendRequest(const json::Value& /*msg*/) {}          // "freq"
    virtual void tableInvitation(const json::Value& /*msg*/) {}        // "dav"
    virtual void invitationCandidates(const json::Value& /*msg*/) {}   // "davlist"
    // Staff
    virtual void banNotice(const json::Value& /*msg*/) {}      // "bantype"
    virtual void HelpPanelFill(const json::Value& /*msg*/) {}  // "admin" or "last10"
    virtual void SikayetFill(const json::Value& /*msg*/) {}    // "sikayetler"
    virtual void lastbuyfill(const json::Value& /*msg*/) {}    // "last10buy"
    virtual void userqfill(const json::Value& /*msg*/) {}      // "userq"
    virtual void userdipfill(const json::Value& /*msg*/) {}    // "userdip"
    virtual void userfcfill(const json::Value& /*msg*/) {}     // "userfc"

    // The "com" codes
    virtual void registerDevice(const json::Value& /*msg*/) {}          // "regdev"
    virtual void socialLoginRequested(const json::Value& /*msg*/) {}    // "regfb"
    virtual void socialLoginExpired(const json::Value& /*msg*/) {}      // "clfb"
    virtual void viewedIsNoFriend(const json::Value& /*msg*/) {}        // "co"
    virtual void viewedIsFriend(const json::Value& /*msg*/) {}          // "cox"
    virtual void nameChangeSaved(const json::Value& /*msg*/) {}         // "ncs"
    virtual void okeyDiscarded(const json::Value& /*msg*/) {}           // "wb"
    virtual void chatSwitchedOff(const json::Value& /*msg*/) {}         // "msx"
    virtual void ownerOnly(const json::Value& /*msg*/) {}               // "mso"
    virtual void tableClosed(const json::Value& /*msg*/) {}             // "cl"
    virtual void friendRequestDelivered(const json::Value& /*msg*/) {}  // "freq"
    virtual void friendRequestWithdrawn(const json::Value& /*msg*/) {}  // "frex"
    virtual void friendRequestApproved(const json::Value& /*msg*/) {}   // "frez"
    virtual void requestsTooFast(const json::Value& /*msg*/) {}         // "ftx"
    virtual void needsTenWins(const json::Value& /*msg*/) {}            // "gc10"
    virtual void playerMuted(const json::Value& /*msg*/) {}             // "sus"
    virtual void tableCreated(const json::Value& /*msg*/) {}            // "cr"
    virtual void joinAccepted(const json::Value& /*msg*/) {}            // "jg"
    virtual void leftTable(const json::Value& /*msg*/) {}               // "lg"
    virtual void stakeRefused(const json::Value& /*msg*/) {}            // "hf"
    virtual void handRunningRefused(const json::Value& /*msg*/) {}      // "lk"
    virtual void ownWin(const json::Value& /*msg*/) {}                  // "w"
    virtual void passNotice(const json::Value& /*msg*/) {}              // "pass"
    virtual void noMoreGifts(const json::Value& /*msg*/) {}             // "gx"
    virtual void alreadyGoingPairs(const json::Value& /*msg*/) {}       // "cgx"
    virtual void showGuestLogin(const json::Value& /*msg*/) {}          // "gla"
    virtual void deviceHasAccount(const json::Value& /*msg*/) {}        // "xipa"
    virtual void dailyBonus(const json::Value& /*msg*/) {}              // "bns"
    virtual void watchAndEarn(const json::Value& /*msg*/) {}            // "ik"
    virtual void showWatchButton(const json::Value& /*msg*/) {}         // "ral"
    virtual void automaticDiscard(const json::Value& /*msg*/) {}        // "-1"
    virtual void showStaffButton(const json::Value& /*msg*/) {}         // "adm"
};

}  // namespace okey
