#include "core/dispatch/commands.h"

#include <array>
#include <string_view>

namespace okey {

namespace {

using Handler = void (*)(CommandHandlers&, const json::Value&);

template <void (CommandHandlers::*Method)(const json::Value&)>
void call(CommandHandlers& handlers, const json::Value& msg) {
    (handlers.*Method)(msg);
}

// present: the key is there and not null (arrays and objects count);
// nonEmpty: the value read as text is not "", so arrays, objects and null fail.
enum class KeyTest { Present, NonEmpty };

struct IncomingTest {
    std::string_view key;
    KeyTest test;
    Handler handler;
    std::string_view orKey = {};  // a second key that the same test also accepts
};

struct ComCode {
    std::string_view code;
    Handler handler;
};

void anotherDeviceLoggedIn(CommandHandlers& handlers, const json::Value&) {
    handlers.ToastBox("Başka bir cihazdan hesabınıza giriş yapıldı.");
}

void toast(CommandHandlers& handlers, const json::Value& msg) {
    handlers.ToastBox(msg.text("toast"));
}

// "re" is a known code that must still end the dispatch, so it has a row that does nothing.
void accepted(CommandHandlers&, const json::Value&) {}

using H = CommandHandlers;

// Matched on the "com" text as a JSON string: a code sent as a number matches no row.
constexpr std::array<ComCode, 34> kComCodes{{
    {"regdev", call<&H::registerDevice>},
    {"regfb", call<&H::socialLoginRequested>},
    {"clfb", call<&H::socialLoginExpired>},
    {"co", call<&H::viewedIsNoFriend>},
    {"cox", call<&H::viewedIsFriend>},
    {"ncs", call<&H::nameChangeSaved>},
    {"wb", call<&H::okeyDiscarded>},
    {"msx", call<&H::chatSwitchedOff>},
    {"mso", call<&H::ownerOnly>},
    {"cl", call<&H::tableClosed>},
    {"ip", anotherDeviceLoggedIn},
    {"freq", call<&H::friendRequestDelivered>},
    {"frex", call<&H::friendRequestWithdrawn>},
    {"frez", call<&H::friendRequestApproved>},
    {"ftx", call<&H::requestsTooFast>},
    {"gc10", call<&H::needsTenWins>},
    {"sus", call<&H::playerMuted>},
    {"cr", call<&H::tableCreated>},
    {"jg", call<&H::joinAccepted>},
    {"lg", call<&H::leftTable>},
    {"hf", call<&H::stakeRefused>},
    {"lk", call<&H::handRunningRefused>},
    {"w", call<&H::ownWin>},
    {"re", accepted},
    {"pass", call<&H::passNotice>},
    {"gx", call<&H::noMoreGifts>},
    {"cgx", call<&H::alreadyGoingPairs>},
    {"gla", call<&H::showGuestLogin>},
    {"xipa", call<&H::deviceHasAccount>},
    {"bns", call<&H::dailyBonus>},
    {"ik", call<&H::watchAndEarn>},
    {"ral", call<&H::showWatchButton>},
    {"-1", call<&H::automaticDiscard>},
    {"adm", call<&H::showStaffButton>},
}};

void com(CommandHandlers& handlers, const json::Value& msg) {
    for (const ComCode& row : kComCodes) {
        if (msg.stringEquals("com", row.code)) {
            row.handler(handlers, msg);
            return;
        }
    }
}

constexpr KeyTest P = KeyTest::Present;
constexpr KeyTest N = KeyTest::NonEmpty;

// The first row that matches wins. A non-empty "com" stops at row 10 even when its code is
// unknown, so a code message never reaches the table keys below it.
constexpr std::array<IncomingTest, 49> kIncomingTests{{
    {"io", N, call<&H::onlineCount>},
    {"name", N, call<&H::loginReply>},
    {"ps", P, call<&H::panelStatsFill>},
    {"leaders", P, call<&H::fillLeadersPanel>},
    {"weekly", P, call<&H::fillweeklyPanel>},
    {"tecrube", P, call<&H::fillTecrubePanel>},
    {"ioo", P, call<&H::roomPlayerCounts>},
    {"gamelist", P, call<&H::tableList>},
    {"score", P, call<&H::newBalances>},
    {"com", N, com},
    {"oyuncu", P, call<&H::playersList>},
    {"izleyici", P, call<&H::spectatorsList>},
    {"gosterge", N, call<&H::handStart>},
    {"fgosterge", N, call<&H::tableSnapshot>},
    {"hand", P, call<&H::deal>},
    {"doGosterge", P, call<&H::indicatorBonus>},
    {"rehand", P, call<&H::reDeal>},
    {"tile", N, call<&H::discard>},
    {"rank", N, call<&H::rank>},
    {"t", N, call<&H::turn>},
    {"pull", N, call<&H::draw>},
    {"nget", P, call<&H::take>},
    {"ciftw", P, call<&H::pairsWon>},
    {"cg", P, call<&H::goesPairs>},
    {"fcanak", N, call<&H::pot>},
    {"gift", N, call<&H::giftReceived>},
    {"mini", P, call<&H::showHand>},
    {"freq2", N, call<&H::friendRequestAccepted>},
    {"friends", P, call<&H::friendList>},
    {"delf", N, call<&H::friendRemoved>},
    {"on", N, call<&H::friendOnline>},
    {"off", N, call<&H::friendOffline>},
    {"ijg", P, call<&H::friendAtTable>},
    {"ilg", P, call<&H::friendLeftTable>},
    {"fc", P, call<&H::friendChat>},
    {"chat", P, call<&H::tableChat>},
    {"goz", P, call<&H::tablePlayersBox>},
    {"fscore", P, call<&H::friendScore>},
    {"freq", P, call<&H::friendRequest>},
    {"dav", P, call<&H::tableInvitation>},
    {"davlist", P, call<&H::invitationCandidates>},
    {"toast", N, toast},
    {"bantype", N, call<&H::banNotice>},
    {"admin", P, call<&H::HelpPanelFill>, "last10"},
    {"sikayetler", P, call<&H::SikayetFill>},
    {"last10buy", P, call<&H::lastbuyfill>},
    {"userq", P, call<&H::userqfill>},
    {"userdip", P, call<&H::userdipfill>},
    {"userfc", P, call<&H::userfcfill>},
}};

bool passes(const json::Value& msg, std::string_view key, KeyTest test) {
    return test == KeyTest::Present ? msg.present(key) : msg.nonEmpty(key);
}

}  // namespace

void Commands(const json::Value& msg, CommandHandlers& handlers) {
    // Every key test would quietly fail on an array or a number; throwing instead lets the
    // connection report the frame as broken rather than ignore it.
    if (!msg.isObject()) throw json::JsonError("Commands: the message is not a JSON object");
    for (const IncomingTest& row : kIncomingTests) {
        if (passes(msg, row.key, row.test) ||
            (!row.orKey.empty() && passes(msg, row.orKey, row.test))) {
            row.handler(handlers, msg);
            return;
        }
    }
}

}  // namespace okey
