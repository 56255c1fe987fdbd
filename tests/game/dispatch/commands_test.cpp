/*
 * Sends JSON messages through the dispatch table and checks which handler runs, in what order the
 * keys are tried, and which messages are ignored or refused. The table-driven tests go through
 * dispatch(), which parses a frame, hands its root to a RecordingCommands and returns the names
 * that were recorded; expectOnly() compares that list with the single name a case expects. The
 * tests of failures, of the full order and of wiring build a bare Commands instead, because they
 * need handlers of their own.
 */
#include "core/dispatch/commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/json/json.h"
#include "tests/game/dispatch/recording_commands.h"

namespace okey {
namespace {

// handler is the name that RecordingCommands records, not the key. Several messages can share one:
// the key "toast" and the code "ip" both record ToastBox.
struct Case {
    const char* frame;
    const char* handler;  // "" when the message must be ignored
};

// The recorder comes from the caller, so it can still be read after an exception, as
// RootThatIsNotAnObjectThrows does. Its list is not cleared here: a recorder used for two frames
// returns the names from both.
std::vector<std::string> dispatch(std::string_view frame, test::RecordingCommands& handlers) {
    const json::Document doc = json::Document::parse(frame);
    handlers.commands(doc.root());
    return handlers.ran;
}

// A new recorder for each frame keeps the names of earlier messages out of the result.
std::vector<std::string> dispatch(std::string_view frame) {
    test::RecordingCommands handlers;
    return dispatch(frame, handlers);
}

// The whole list is compared, so a message that runs the right handler and then a second one fails
// too.
void expectOnly(const Case& c) {
    const std::vector<std::string> ran = dispatch(c.frame);
    if (std::string(c.handler).empty()) {
        // The streamed text is evaluated only when the expectation fails, and then ran has at
        // least one element, so front() has something to return.
        EXPECT_TRUE(ran.empty()) << c.frame << " ran " << ran.front();
    } else {
        EXPECT_EQ(ran, std::vector<std::string>{c.handler}) << c.frame;
    }
}

// One minimal message per row of the incoming table, in table order.
TEST(Commands, EachIncomingKeyRunsItsHandler) {
    // Each value is the least that passes the test of its key: a text where the key needs one, an
    // empty array or object where being present is enough. The login message also carries "score"
    // and still runs loginReply, because "name" is tried before it.
    const Case cases[] = {
        {R"({"io":"1520"})", "onlineCount"},
        {R"({"name":"Ayşe","score":"100","uid":"7","pid":"9"})", "loginReply"},
        {R"({"ps":{}})", "panelStatsFill"},
        {R"({"leaders":[]})", "fillLeadersPanel"},
        {R"({"weekly":[]})", "fillweeklyPanel"},
        {R"({"tecrube":[]})", "fillTecrubePanel"},
        {R"({"ioo":[1,2,3,4,5,6]})", "roomPlayerCounts"},
        {R"({"gamelist":[]})", "tableList"},
        {R"({"score":[]})", "newBalances"},
        {R"({"oyuncu":[]})", "playersList"},
        {R"({"izleyici":[]})", "spectatorsList"},
        {R"({"gosterge":"12","ucret":"100","canak":"400"})", "handStart"},
        {R"({"fgosterge":"12"})", "tableSnapshot"},
        {R"({"hand":[1,2,3]})", "deal"},
        {R"({"doGosterge":[]})", "indicatorBonus"},
        {R"({"rehand":[]})", "reDeal"},
        {R"({"tile":"44","f":"2"})", "discard"},
        {R"({"rank":"3"})", "rank"},
        {R"({"t":"2"})", "turn"},
        {R"({"pull":"-1"})", "draw"},
        {R"({"nget":[2,44]})", "take"},
        {R"({"ciftw":[100,"Ali"]})", "pairsWon"},
        {R"({"cg":["Ali",2]})", "goesPairs"},
        {R"({"fcanak":"800"})", "pot"},
        {R"({"gift":"3","gf":"1","gt":"2"})", "giftReceived"},
        {R"({"mini":[]})", "showHand"},
        {R"({"freq2":"Ali"})", "friendRequestAccepted"},
        {R"({"friends":[]})", "friendList"},
        {R"({"delf":"9"})", "friendRemoved"},
        {R"({"on":"9"})", "friendOnline"},
        {R"({"off":"9"})", "friendOffline"},
        {R"({"ijg":[]})", "friendAtTable"},
        {R"({"ilg":"9"})", "friendLeftTable"},
        {R"({"fc":{}})", "friendChat"},
        {R"({"chat":[]})", "tableChat"},
        {R"({"goz":[]})", "tablePlayersBox"},
        {R"({"fscore":["9","100"]})", "friendScore"},
        {R"({"freq":[]})", "friendRequest"},
        {R"({"dav":[]})", "tableInvitation"},
        {R"({"davlist":[]})", "invitationCandidates"},
        {R"({"toast":"Merhaba"})", "ToastBox"},
        {R"({"bantype":"1","bandate":"2026-01-01 10:00"})", "banNotice"},
        {R"({"admin":[]})", "HelpPanelFill"},
        {R"({"last10":[]})", "HelpPanelFill"},
        {R"({"sikayetler":[]})", "SikayetFill"},
        {R"({"last10buy":[]})", "lastbuyfill"},
        {R"({"userq":[]})", "userqfill"},
        {R"({"userdip":[]})", "userdipfill"},
        {R"({"userfc":[]})", "userfcfill"},
    };
    for (const Case& c : cases) expectOnly(c);
}

// One message per "com" code, in table order.
TEST(Commands, EachComCodeRunsItsHandler) {
    // The code "re" is known but runs nothing. The "cgx" message also carries the key "cg", which
    // must not run goesPairs, because "com" is tried first. "freq" is both a code and a key, with
    // a different handler for each.
    const Case cases[] = {
        {R"({"com":"regdev"})", "registerDevice"},
        {R"({"com":"regfb"})", "socialLoginRequested"},
        {R"({"com":"clfb"})", "socialLoginExpired"},
        {R"({"com":"co"})", "viewedIsNoFriend"},
        {R"({"com":"cox"})", "viewedIsFriend"},
        {R"({"com":"ncs","comn":"Yeni"})", "nameChangeSaved"},
        {R"({"com":"wb"})", "okeyDiscarded"},
        {R"({"com":"msx"})", "chatSwitchedOff"},
        {R"({"com":"mso"})", "ownerOnly"},
        {R"({"com":"cl"})", "tableClosed"},
        {R"({"com":"ip"})", "ToastBox"},
        {R"({"com":"freq"})", "friendRequestDelivered"},
        {R"({"com":"frex"})", "friendRequestWithdrawn"},
        {R"({"com":"frez"})", "friendRequestApproved"},
        {R"({"com":"ftx"})", "requestsTooFast"},
        {R"({"com":"gc10"})", "needsTenWins"},
        {R"({"com":"sus"})", "playerMuted"},
        {R"({"com":"cr"})", "tableCreated"},
        {R"({"com":"jg"})", "joinAccepted"},
        {R"({"com":"lg","x":{}})", "leftTable"},
        {R"({"com":"hf"})", "stakeRefused"},
        {R"({"com":"lk"})", "handRunningRefused"},
        {R"({"com":"w","x":{}})", "ownWin"},
        {R"({"com":"re"})", ""},
        {R"({"com":"pass"})", "passNotice"},
        {R"({"com":"gx"})", "noMoreGifts"},
        {R"({"com":"cgx","cg":["Ali",2]})", "alreadyGoingPairs"},
        {R"({"com":"gla"})", "showGuestLogin"},
        {R"({"com":"xipa"})", "deviceHasAccount"},
        {R"({"com":"bns","total":"500"})", "dailyBonus"},
        {R"({"com":"ik","amount":"250"})", "watchAndEarn"},
        {R"({"com":"ral"})", "showWatchButton"},
        {R"({"com":"-1","comp":"17"})", "automaticDiscard"},
        {R"({"com":"adm"})", "showStaffButton"},
    };
    for (const Case& c : cases) expectOnly(c);
}

// Messages that carry several keys, or keys whose values fail their test.
TEST(Commands, FirstMatchingTestWins) {
    // The order of the table decides, not the order inside the message: "pull" stands before "t"
    // in its frame, yet turn runs. A key whose value fails its test is passed over, so an array in
    // "gift" lets "mini" run showHand. "admin" and "last10" share one test that either can pass,
    // which is why a null "admin" beside a "last10" object still runs HelpPanelFill. Keys are
    // case-sensitive.
    const Case cases[] = {
        {R"({"io":5,"name":"Ali"})", "onlineCount"},
        {R"({"ps":{},"gamelist":[]})", "panelStatsFill"},
        {R"({"score":[],"com":"w"})", "newBalances"},
        {R"({"tile":"44","f":"1","t":"2"})", "discard"},
        {R"({"pull":"5","t":"3"})", "turn"},
        {R"({"gift":[1],"gf":"1","gt":"2"})", ""},
        {R"({"gift":[1],"mini":[]})", "showHand"},
        {R"({"admin":[],"sikayetler":[]})", "HelpPanelFill"},
        {R"({"last10":[],"sikayetler":[]})", "HelpPanelFill"},
        {R"({"admin":null,"sikayetler":[]})", "SikayetFill"},
        {R"({"admin":null,"last10":{}})", "HelpPanelFill"},
        {R"({"Io":5,"IO":5})", ""},
        {R"({})", ""},
    };
    for (const Case& c : cases) expectOnly(c);
}

// present accepts any value but null; non-empty needs a text, so arrays, objects and "" fail.
TEST(Commands, KeyTestsReadValuesAsText) {
    // Numbers and false count as non-empty because they have a text form, so 0 and false still run
    // onlineCount. A null "oyuncu" counts as absent, and the search goes on to "izleyici".
    const Case cases[] = {
        {R"({"io":0})", "onlineCount"},
        {R"({"io":false})", "onlineCount"},
        {R"({"io":-1.5})", "onlineCount"},
        {R"({"io":""})", ""},
        {R"({"io":null})", ""},
        {R"({"io":[1]})", ""},
        {R"({"io":{"n":1}})", ""},
        {R"({"ps":null})", ""},
        {R"({"ps":""})", "panelStatsFill"},
        {R"({"ps":0})", "panelStatsFill"},
        {R"({"oyuncu":null,"izleyici":[]})", "spectatorsList"},
        {R"({"toast":""})", ""},
    };
    for (const Case& c : cases) expectOnly(c);
}

// The kind of test of every key: a wrong kind lets an array through or drops an empty text.
TEST(Commands, EachKeyHasItsTestKind) {
    // These keys need a non-empty text. A key moved from one list to the other in the table shows
    // up here, because an empty text passes one kind of test and fails the other.
    const char* nonEmptyKeys[] = {"io", "name", "gosterge", "fgosterge", "tile",  "rank",
                                  "t",  "pull", "fcanak",   "gift",      "freq2", "delf",
                                  "on", "off",  "toast",    "bantype",   "com"};
    for (const char* key : nonEmptyKeys) {
        // Four values that must fail: an array, an object, an empty text and null. The frame holds
        // no other key, so nothing at all may run.
        for (const char* value : {"[1]", "{}", "\"\"", "null"}) {
            const std::string frame = std::string("{\"") + key + "\":" + value + "}";
            EXPECT_TRUE(dispatch(frame).empty()) << frame;
        }
    }
    // For these keys being present is enough: an empty text runs exactly one handler, and only
    // null counts as absent.
    const char* presentKeys[] = {
        "ps",         "leaders",   "weekly",  "tecrube",    "ioo",     "gamelist", "score",
        "oyuncu",     "izleyici",  "hand",    "doGosterge", "rehand",  "nget",     "ciftw",
        "cg",         "mini",      "friends", "ijg",        "ilg",     "fc",       "chat",
        "goz",        "fscore",    "freq",    "dav",        "davlist", "admin",    "last10",
        "sikayetler", "last10buy", "userq",   "userdip",    "userfc"};
    for (const char* key : presentKeys) {
        const std::string empty = std::string("{\"") + key + "\":\"\"}";
        EXPECT_EQ(dispatch(empty).size(), 1u) << empty;
        const std::string null = std::string("{\"") + key + "\":null}";
        EXPECT_TRUE(dispatch(null).empty()) << null;
    }
}

// A non-empty "com" is final: the tests after it never run, whatever the code.
TEST(Commands, ComStopsTheDispatch) {
    // A number in "com" is final as well but matches no code. The number -1 therefore runs
    // nothing, while the text "-1" runs automaticDiscard. Codes are compared exactly, so upper
    // case or a leading space makes a code unknown, and an unknown code still keeps "oyuncu" and
    // "toast" from running.
    const Case cases[] = {
        {R"({"com":"zz","oyuncu":[],"toast":"x"})", ""},
        {R"({"com":"re","oyuncu":[]})", ""},
        {R"({"com":"cl","oyuncu":[]})", "tableClosed"},
        {R"({"com":5,"oyuncu":[]})", ""},
        {R"({"com":-1,"comp":"17"})", ""},
        {R"({"com":true})", ""},
        {R"({"com":"REGDEV"})", ""},
        {R"({"com":" cl"})", ""},
        // Codes that fail the non-empty test leave the message to the later keys.
        {R"({"com":"","oyuncu":[]})", "playersList"},
        {R"({"com":null,"oyuncu":[]})", "playersList"},
        {R"({"com":["cl"],"oyuncu":[]})", "playersList"},
    };
    for (const Case& c : cases) expectOnly(c);
}

// An array is refused even when it holds a valid message, and the exception has to come before any
// handler runs.
TEST(Commands, RootThatIsNotAnObjectThrows) {
    for (const char* frame : {"[]", R"([{"io":1}])", "5", R"("io")", "null", "true"}) {
        test::RecordingCommands handlers;
        EXPECT_THROW(dispatch(frame, handlers), json::JsonError) << frame;
        EXPECT_TRUE(handlers.ran.empty()) << frame;
    }
}

// The connection reports a handler's failure, so Commands must not swallow it.
TEST(Commands, HandlerFailurePropagates) {
    Commands commands;
    // "iki" is a non-empty text, so the message passes the key's test and the failure comes from
    // toInt() inside the handler. The second handler throws a different type through the "com"
    // path; both must reach the caller unchanged.
    commands.on("t", [](const json::Value& msg) { msg["t"].toInt(); });
    commands.onCom("cl", [](const json::Value&) { throw std::runtime_error("closed"); });
    const json::Document bad = json::Document::parse(R"({"t":"iki"})");
    EXPECT_THROW(commands(bad.root()), json::JsonError);
    const json::Document closed = json::Document::parse(R"({"com":"cl"})");
    EXPECT_THROW(commands(closed.root()), std::runtime_error);
}

// The whole order, key by key: a message that carries a key and every key after it runs that
// key's handler, whichever part registered first. Each value passes both kinds of test.
TEST(Commands, EveryKeyInItsPlace) {
    // "last10" is missing because it shares the test of "admin" and cannot have a place of its
    // own. "com" stands between "score" and "oyuncu", so a message with a balance and a code runs
    // only the balance.
    const char* order[] = {
        "io",       "name",       "ps",         "leaders",   "weekly",   "tecrube",  "ioo",
        "gamelist", "score",      "com",        "oyuncu",    "izleyici", "gosterge", "fgosterge",
        "hand",     "doGosterge", "rehand",     "tile",      "rank",     "t",        "pull",
        "nget",     "ciftw",      "cg",         "fcanak",    "gift",     "mini",     "freq2",
        "friends",  "delf",       "on",         "off",       "ijg",      "ilg",      "fc",
        "chat",     "goz",        "fscore",     "freq",      "dav",      "davlist",  "toast",
        "bantype",  "admin",      "sikayetler", "last10buy", "userq",    "userdip",  "userfc"};
    const std::size_t n = std::size(order);
    // Registered back to front, so the order cannot come from the registration.
    Commands commands;
    // The handlers hold a reference to this list, and they are wired once for all the frames
    // below.
    std::vector<std::string> ran;
    // The index is unsigned, so it is compared before it is decremented; a condition of i >= 0
    // would never end the loop.
    for (std::size_t i = n; i-- > 0;) {
        const std::string key = order[i];
        // on() refuses "com", so its place in the order is tested through one of its codes,
        // recorded under the name "com".
        if (key == "com") {
            commands.onCom("regdev", [&ran](const json::Value&) { ran.push_back("com"); });
        } else {
            commands.on(key, [&ran, key](const json::Value&) { ran.push_back(key); });
        }
    }
    // Each round drops one more key from the front. The first frame carries them all and may run
    // only "io"; the tenth starts at "com"; the last holds "userfc" alone. Two neighbours that
    // changed places in the table would fail the round that starts at the first of them.
    for (std::size_t first = 0; first < n; ++first) {
        std::string frame = "{";
        for (std::size_t i = first; i < n; ++i) {
            if (i > first) frame += ",";
            const std::string key = order[i];
            // The text "1" is neither null nor empty, so it suits both kinds of test. "com" needs
            // a code that has been wired, or its round would record nothing.
            frame += "\"" + key + "\":" + (key == "com" ? "\"regdev\"" : "\"1\"");
        }
        frame += "}";
        ran.clear();
        commands(json::Document::parse(frame).root());
        EXPECT_EQ(ran, std::vector<std::string>{order[first]}) << frame;
    }
}

// A key or code that the table does not know, or one taken already, is refused when it is wired.
TEST(Commands, WiringRefusesUnknownAndTakenKeys) {
    Commands commands;
    const auto nothing = [](const json::Value&) {};
    commands.on("friends", nothing);
    commands.onCom("gx", nothing);
    // Wiring "last10" takes the test it shares with "admin", so wiring "admin" further down counts
    // as a second time.
    commands.on("last10", nothing);
    EXPECT_THROW(commands.on("friends", nothing), std::logic_error);
    EXPECT_THROW(commands.onCom("gx", nothing), std::logic_error);
    EXPECT_THROW(commands.on("admin", nothing), std::logic_error) << "one test for both keys";
    EXPECT_THROW(commands.onCom("re", nothing), std::logic_error) << "re is accepted, never run";
    // "com" is refused here because it is wired through onCom(), and "gx" because it is a code and
    // not a key. The loop below makes the opposite mistake with "friends".
    for (const char* key : {"Friends", "frend", "", "com", "gx"})
        EXPECT_THROW(commands.on(key, nothing), std::logic_error) << key;
    for (const char* code : {"GX", "zz", "", "friends"})
        EXPECT_THROW(commands.onCom(code, nothing), std::logic_error) << code;
    // "chat" is known and still free, so the empty handler is the only reason to refuse it. The
    // key stays unwired and is counted below.
    EXPECT_THROW(commands.on("chat", Commands::Handler{}), std::logic_error);
    // The list names the keys first and then the codes, each code with "com " before it. "re" is
    // left out because it can never be wired; if it were listed, the start-up test that expects an
    // empty list could not pass.
    const std::vector<std::string> left = commands.unhandled();
    EXPECT_EQ(left.front(), "io");
    EXPECT_EQ(left.back(), "com adm");
    EXPECT_EQ(std::count(left.begin(), left.end(), "friends"), 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), "com re"), 0);
    // Of 48 key tests, "friends" and the one shared by "admin" and "last10" are taken, which
    // leaves 46. Of 33 codes that can be wired, "gx" is taken, which leaves 32. A new key or code
    // in the table changes these numbers.
    EXPECT_EQ(left.size(), 46u + 32u);
}

}  // namespace
}  // namespace okey
