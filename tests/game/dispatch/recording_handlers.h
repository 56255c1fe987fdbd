#pragma once

#include <string>
#include <vector>

#include "core/dispatch/command_handlers.h"

namespace okey::test {

// Records the name of every handler that runs, and the texts given to ToastBox.
class RecordingHandlers : public CommandHandlers {
  public:
    std::vector<std::string> ran;
    // Filled by ToastBox alone, one text for each "ToastBox" entry in ran.
    std::vector<std::string> toasts;

    // Written by hand because it takes a text and not a JSON value, so the macro's signature would
    // not override it.
    void ToastBox(std::string_view text) override {
        ran.push_back("ToastBox");
        // Builds a string from the view, since the characters behind it may be gone once the
        // dispatch returns.
        toasts.emplace_back(text);
    }

// Defines one override that records its own name: #name turns the method name into the text that
// the tests compare with. Because of override, a name or signature that CommandHandlers does not
// declare stops the build instead of adding an unused method.
#define OKEY_RECORD(name)                    \
    void name(const json::Value&) override { \
        ran.push_back(#name);                \
    }
    // The order of these lines has no effect on dispatch. A handler added to CommandHandlers needs
    // a line here before tests can see it run.
    OKEY_RECORD(onlineCount)
    OKEY_RECORD(loginReply)
    OKEY_RECORD(panelStatsFill)
    OKEY_RECORD(fillLeadersPanel)
    OKEY_RECORD(fillweeklyPanel)
    OKEY_RECORD(fillTecrubePanel)
    OKEY_RECORD(roomPlayerCounts)
    OKEY_RECORD(tableList)
    OKEY_RECORD(newBalances)
    OKEY_RECORD(playersList)
    OKEY_RECORD(spectatorsList)
    OKEY_RECORD(handStart)
    OKEY_RECORD(tableSnapshot)
    OKEY_RECORD(deal)
    OKEY_RECORD(indicatorBonus)
    OKEY_RECORD(reDeal)
    OKEY_RECORD(discard)
    OKEY_RECORD(rank)
    OKEY_RECORD(turn)
    OKEY_RECORD(draw)
    OKEY_RECORD(take)
    OKEY_RECORD(pairsWon)
    OKEY_RECORD(goesPairs)
    OKEY_RECORD(pot)
    OKEY_RECORD(giftReceived)
    OKEY_RECORD(showHand)
    OKEY_RECORD(friendRequestAccepted)
    OKEY_RECORD(friendList)
    OKEY_RECORD(friendRemoved)
    OKEY_RECORD(friendOnline)
    OKEY_RECORD(friendOffline)
    OKEY_RECORD(friendAtTable)
    OKEY_RECORD(friendLeftTable)
    OKEY_RECORD(friendChat)
    OKEY_RECORD(tableChat)
    OKEY_RECORD(tablePlayersBox)
    OKEY_RECORD(friendScore)
    OKEY_RECORD(friendRequest)
    OKEY_RECORD(tableInvitation)
    OKEY_RECORD(invitationCandidates)
    OKEY_RECORD(banNotice)
    OKEY_RECORD(HelpPanelFill)
    OKEY_RECORD(SikayetFill)
    OKEY_RECORD(lastbuyfill)
    OKEY_RECORD(userqfill)
    OKEY_RECORD(userdipfill)
    OKEY_RECORD(userfcfill)
    OKEY_RECORD(registerDevice)
    OKEY_RECORD(socialLoginRequested)
    OKEY_RECORD(socialLoginExpired)
    OKEY_RECORD(viewedIsNoFriend)
    OKEY_RECORD(viewedIsFriend)
    OKEY_RECORD(nameChangeSaved)
    OKEY_RECORD(okeyDiscarded)
    OKEY_RECORD(chatSwitchedOff)
    OKEY_RECORD(ownerOnly)
    OKEY_RECORD(tableClosed)
    OKEY_RECORD(friendRequestDelivered)
    OKEY_RECORD(friendRequestWithdrawn)
    OKEY_RECORD(friendRequestApproved)
    OKEY_RECORD(requestsTooFast)
    OKEY_RECORD(needsTenWins)
    OKEY_RECORD(playerMuted)
    OKEY_RECORD(tableCreated)
    OKEY_RECORD(joinAccepted)
    OKEY_RECORD(leftTable)
    OKEY_RECORD(stakeRefused)
    OKEY_RECORD(handRunningRefused)
    OKEY_RECORD(ownWin)
    OKEY_RECORD(passNotice)
    OKEY_RECORD(noMoreGifts)
    OKEY_RECORD(alreadyGoingPairs)
    OKEY_RECORD(showGuestLogin)
    OKEY_RECORD(deviceHasAccount)
    OKEY_RECORD(dailyBonus)
    OKEY_RECORD(watchAndEarn)
    OKEY_RECORD(showWatchButton)
    OKEY_RECORD(automaticDiscard)
    OKEY_RECORD(showStaffButton)
#undef OKEY_RECORD
};

}  // namespace okey::test
