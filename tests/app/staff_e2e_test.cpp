#include <gtest/gtest.h>

#include <atomic>
#include <boost/json.hpp>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/app/table_client.h"
#include "tests/e2e/chip_totals.h"
#include "tests/e2e/device_link.h"
#include "tests/e2e/server_process.h"

// Real clients against the real server: a staff member reads a complaint, looks the player up,
// mutes him and bans him, and the player feels each; someone who is not staff gets nothing from
// the same requests. Another player takes the daily bonus and watches the desktop's advert.
namespace okey::testing {
namespace {

using e2e::ServerProcess;

std::string textAt(TableClient& client, const std::string& path) {
    auto found = client.node(path);
    return found ? textOf(*found) : std::string();
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

bool say(TableClient& client, const std::string& field, const std::string& line) {
    if (!client.click(field)) return false;
    client.command("type " + line);
    return client.command("key Return").contains("ok");
}

// The staff panel, slid in and asked for its figures.
bool openPanel(TableClient& staff) {
    if (!staff.click("ButtonAdm")) return false;
    return staff.waitUntil("the staff panel in place", [&] {
        auto panel = staff.node("HelpPanel");
        return panel && isShown(*panel) && positionOf(*panel, "local").second == 0;
    });
}

bool closePanel(TableClient& staff) {
    if (!staff.click("HelpPanel/Card/CloseButton")) return false;
    return staff.waitUntil("the staff panel gone", [&] { return !staff.shown("HelpPanel"); });
}

// Chooses `option` of the action selector by its text, as a person does.
bool choose(TableClient& staff, const std::string& option) {
    if (!staff.click("DropdownMenu")) return false;
    if (!staff.waitUntil("the action list", [&] { return staff.shown("Dropdown List"); }))
        return false;
    return staff.click("Dropdown List/" + option) && staff.waitUntil("the action chosen", [&] {
        return textAt(staff, "DropdownMenu/Caption") == option.substr(option.find(':') + 2);
    });
}

bool typeInto(TableClient& client, const std::string& field, const std::string& text) {
    return client.click(field) && client.command("type " + text).contains("ok");
}

// A player of our own who sends the staff's requests over a bare connection, as a tampered
// client could, and notes whatever comes back.
class Intruder {
  public:
    explicit Intruder(const ServerProcess& server)
        : m_link(server, "intruder", [this](const boost::json::object& o) {
              std::lock_guard lock(m_mutex);
              if (o.contains("pid") && o.contains("name")) {
                  const boost::json::value& pid = o.at("pid");
                  m_pid =
                      pid.is_string() ? std::string(pid.as_string()) : boost::json::serialize(pid);
                  for (const char* request :
                       {R"({"admin":1})", R"({"admin":2})", R"({"admin": "b" })",
                        R"({"admin":[0, 1]})", R"({"admin":[3, 1,5]})"})
                      m_link.send(request);
                  // Answered in turn: once it is here, anything the requests earned has come.
                  m_link.send(R"({"ps":1})");
              }
              for (const char* key :
                   {"admin", "last10", "sikayetler", "userq", "userdip", "userfc", "last10buy"})
                  if (o.contains(key)) m_staffAnswers.push_back(key);
              if (o.contains("ps")) m_answered = true;
          }) {}

    bool answered() {
        std::lock_guard lock(m_mutex);
        return m_answered;
    }
    std::vector<std::string> staffAnswers() {
        std::lock_guard lock(m_mutex);
        return m_staffAnswers;
    }
    std::string pid() {
        std::lock_guard lock(m_mutex);
        return m_pid;
    }

  private:
    std::mutex m_mutex;
    std::string m_pid;
    std::vector<std::string> m_staffAnswers;
    bool m_answered = false;
    e2e::DeviceLink m_link;  // last: its thread stops before the state above goes
};

TEST(Staff, AComplaintIsReadThePlayerLookedUpMutedAndBannedAndOutsidersGetNothing) {
    // The first account of a fresh server is player 1: the staff member.
    ServerProcess server(
        {{"--bot-delay", "3600", "--turn-seconds", "600", "--staff", "1"}, "staff", {}, [] {
             return ::testing::Test::HasFailure();
         }});
    TableClient s(server, "staff-s");
    ASSERT_FALSE(s.logInAsGuest().empty());
    ASSERT_TRUE(s.waitUntil("the staff button", [&] { return s.shown("ButtonAdm"); }));
    TableClient p(server, "staff-p");
    const std::string nameP = p.logInAsGuest();
    ASSERT_FALSE(nameP.empty());
    EXPECT_FALSE(p.shown("ButtonAdm")) << "an ordinary player has no staff button";
    TableClient q(server, "staff-q");
    const std::string nameQ = q.logInAsGuest();
    ASSERT_FALSE(nameQ.empty());

    // P meets S at S's table and complains about him from his profile. Q watches the table, to
    // hear what P says there later.
    s.openTable();
    ASSERT_TRUE(p.watchListedTable());
    ASSERT_TRUE(p.sitOnAFreeSeat());
    ASSERT_TRUE(q.watchListedTable());
    ASSERT_TRUE(p.waitUntil("S at his seat", [&] { return p.shown("Player (1)/Occupied"); }));
    ASSERT_TRUE(p.click("Player (1)/Occupied/Avatar"));
    ASSERT_TRUE(p.waitUntil("S's profile", [&] { return p.shown("ReportButton"); }));
    ASSERT_TRUE(p.click("ReportButton"));
    ASSERT_TRUE(p.waitUntil("the report box", [&] { return p.shown("ReportPanel/ReportInput"); }));
    ASSERT_TRUE(p.click("ReportPanel/ReportInput"));
    p.command("type Masada <b>küfür</b> ediyor");
    ASSERT_TRUE(p.click("ReportPanel/SendButton"));

    // S reads it in the panel: the figures count it, the console prints it.
    ASSERT_TRUE(s.leaveTable());
    ASSERT_TRUE(openPanel(s));
    EXPECT_TRUE(s.waitUntil("the figures", [&] {
        return textAt(s, "ButtonTotal/Label") == "OYUNCU SAYISI\n3" &&
               textAt(s, "ButtonTotal/Partial") == "0 / 3" &&
               textAt(s, "ButtonComp/Label") == "ŞİKAYETLER\n1";
    }));
    EXPECT_TRUE(s.waitUntil("the last logins", [&] {
        return textAt(s, "LastUser (0)/Name") == nameQ && textAt(s, "LastUser (1)/Name") == nameP &&
               s.shown("LastUser (2)") && !s.shown("LastUser (3)");
    }));
    ASSERT_TRUE(s.click("ButtonComp"));
    std::string complaint;
    ASSERT_TRUE(s.waitUntil("the complaint in the console", [&] {
        complaint = textAt(s, "Console");
        return contains(complaint, "Masada <b>küfür</b> ediyor");
    }));
    EXPECT_TRUE(complaint.starts_with("Son şikayetler: \n[")) << complaint;
    // "[yy.MM.dd HH:mm] [P>1]" and the filler up to nine characters of ids.
    const auto from = complaint.find("] [") + 3;
    const std::string pidP = complaint.substr(from, complaint.find('>', from) - from);
    ASSERT_FALSE(pidP.empty());
    EXPECT_TRUE(contains(complaint, "[" + pidP + ">1]" + std::string(8 - pidP.size(), ' ') +
                                        "Masada <b>küfür</b> ediyor\n"))
        << complaint;
    s.command("screenshot " + ::testing::TempDir() + "okey-staff-complaints.png");

    // He looks P up.
    ASSERT_TRUE(typeInto(s, "InputField", pidP));
    ASSERT_TRUE(s.click("ButtonOk"));
    // Two players seated for nine seconds ask for a deal: on a slow machine the complaint takes
    // that long, and a hand may be dealt before S leaves. P's stake of 5 is then in its pot (the
    // hand is not over, as bots wait an hour here).
    EXPECT_TRUE(s.waitUntil("P's record", [&] {
        const std::string console = textAt(s, "Console");
        const auto recordWith = [&](const std::string& chips) {
            return console.starts_with(nameP + " [" + chips + "]     [g/m/t] : [0 / 0 / 0]");
        };
        return (recordWith("10.000") || recordWith("9.995")) &&
               textAt(s, "ProfileObj/Name") == nameP;
    }));
    EXPECT_TRUE(contains(textAt(s, "Console"), "bantarih: [], bantip: []"));
    s.command("screenshot " + ::testing::TempDir() + "okey-staff-lookup.png");

    // He mutes P for a day: P's next line reaches nobody, and P is told.
    ASSERT_TRUE(choose(s, "Item 2: Sustur (gün)"));
    ASSERT_TRUE(s.shown("InputField2"));
    ASSERT_TRUE(typeInto(s, "InputField2", "1"));
    ASSERT_TRUE(s.click("ButtonOk"));
    EXPECT_TRUE(s.waitUntil("the mute on P's record",
                            [&] { return contains(textAt(s, "Console"), "], bantipi: [0]"); }));
    ASSERT_TRUE(p.click("ButtonChatPanel"));
    ASSERT_TRUE(p.waitUntil("P's chat panel", [&] { return p.shown("chatInputField"); }));
    ASSERT_TRUE(say(p, "chatInputField", "Kimse duymasın"));
    EXPECT_TRUE(p.waitUntil("P told of his mute", [&] {
        return textAt(p, "ToastObj/Label").ends_with(" kadar susturuldunuz.");
    }));
    ASSERT_TRUE(q.click("ButtonChatPanel"));
    ASSERT_TRUE(q.waitUntil("Q's chat panel", [&] { return q.shown("chatInputField"); }));
    ASSERT_TRUE(say(q, "chatInputField", "Buradayım"));
    // Lines reach a screen in the order the server sent them: P's would have come first.
    ASSERT_TRUE(q.waitUntil("Q's own line",
                            [&] { return contains(textAt(q, "GameChatLorem"), "Buradayım"); }));
    EXPECT_FALSE(contains(textAt(q, "GameChatLorem"), "Kimse duymasın"));
    EXPECT_TRUE(p.waitUntil("Q's line on P's screen",
                            [&] { return contains(textAt(p, "GameChatLorem"), "Buradayım"); }));
    EXPECT_FALSE(contains(textAt(p, "GameChatLorem"), "Kimse duymasın")) << "not even his echo";

    // Someone who is not staff sends the same requests by hand: no answer, and the log says so.
    // (Before the ban: for a day after it, no new account is made from P's address.)
    Intruder intruder(server);
    ASSERT_TRUE(s.waitUntil("the intruder's own statistics", [&] { return intruder.answered(); }));
    EXPECT_EQ(intruder.staffAnswers(), std::vector<std::string>{});
    EXPECT_TRUE(s.waitUntil("the refusal in the server's log", [&] {
        return contains(server.log(), "staff: refused an admin request") &&
               contains(server.log(), "from player " + intruder.pid() + ", who is not staff");
    }));

    // He bans P for a day: P is shut out at once, and so is his next login.
    ASSERT_TRUE(closePanel(s));
    ASSERT_TRUE(openPanel(s));
    ASSERT_TRUE(choose(s, "Item 3: Küfür banı (gün)"));
    ASSERT_EQ(textAt(s, "InputField/Text"), pidP) << "the form keeps what was typed";
    ASSERT_EQ(textAt(s, "InputField2/Text"), "1");
    ASSERT_TRUE(s.click("ButtonOk"));
    const std::string reason = "Küfür hakaret içeren kelimeler (";
    EXPECT_TRUE(p.waitUntil("P's ban panel", [&] {
        return p.shown("BannedPanel") && textAt(p, "BannedPanel/Reason").starts_with(reason);
    }));
    p.restart();
    ASSERT_TRUE(p.waitUntil("the guest login button", [&] { return p.shown("GuestLoginButton"); }));
    ASSERT_TRUE(p.click("GuestLoginButton"));
    EXPECT_TRUE(p.waitUntil("the ban panel at login", [&] {
        return p.shown("BannedPanel") && textAt(p, "BannedPanel/Reason").starts_with(reason);
    }));
    EXPECT_FALSE(p.shown("LOBBYSCREEN"));
    p.command("wait 0.5");
    p.command("screenshot " + ::testing::TempDir() + "okey-staff-banned.png");
}

TEST(Extras, TheDailyBonusPaysOnceAndOnlyAnAdvertWatchedToItsEndPays) {
    ServerProcess server(
        {{"--bot-delay", "3600"}, "extras", {}, [] { return ::testing::Test::HasFailure(); }});
    TableClient b(server, "extras-b");
    ASSERT_FALSE(b.logInAsGuest().empty());
    ASSERT_TRUE(
        b.waitUntil("the chips", [&] { return textAt(b, "ChipButton/Label") == "10.000"; }));
    const int64_t granted = e2e::chipTotals(server.dataDir()).granted;

    // The day's bonus: two taps, one payment.
    ASSERT_TRUE(b.waitUntil("the bonus offer", [&] {
        return b.shown("BonusButton") && textAt(b, "BonusButton/Label") == "GÜNLÜK BONUS\n+2.500";
    }));
    ASSERT_TRUE(b.click("BonusButton"));
    b.click("BonusButton");  // may find it gone already
    EXPECT_TRUE(b.waitUntil("the bonus paid", [&] {
        return !b.shown("BonusButton") && textAt(b, "ChipButton/Label") == "12.500";
    }));

    // The advert watched to its end pays the offer.
    ASSERT_TRUE(b.waitUntil("the watch button", [&] {
        return b.shown("Buttonizle") && textAt(b, "Buttonizle/Label") == "İZLE KAZAN\n+1.000";
    }));
    ASSERT_TRUE(b.click("Buttonizle"));
    ASSERT_TRUE(b.waitUntil("the advert", [&] { return b.shown("AdvertCard"); }));
    b.command("wait 1");
    b.command("screenshot " + ::testing::TempDir() + "okey-advert-card.png");
    EXPECT_TRUE(b.waitUntil("the advert watched and paid", [&] {
        return contains(textAt(b, "AdvertCard/Poster/Countdown"), "kazandın") &&
               textAt(b, "ChipButton/Label") == "13.500";
    }));
    ASSERT_TRUE(b.click("AdvertCard/CloseButton"));
    ASSERT_TRUE(b.waitUntil("the advert closed", [&] { return !b.shown("AdvertCard"); }));

    // The next offer's advert closed early pays nothing.
    ASSERT_TRUE(b.waitUntil("the next offer", [&] {
        // The credit faded the button out; the next offer brings it back whole.
        auto button = b.node("Buttonizle");
        return button && isShown(*button) &&
               button->at("color").as_array().at(3).to_number<double>() > 0.99;
    }));
    ASSERT_TRUE(b.click("Buttonizle"));
    ASSERT_TRUE(b.waitUntil("the advert", [&] { return b.shown("AdvertCard"); }));
    ASSERT_TRUE(b.click("AdvertCard/CloseButton"));
    ASSERT_TRUE(b.waitUntil("the advert closed", [&] { return !b.shown("AdvertCard"); }));
    // A request answered in turn: a reward claimed before it would be paid before it.
    ASSERT_TRUE(b.click("ProfileObject"));
    ASSERT_TRUE(b.waitUntil("the own statistics", [&] { return b.shown("StatsContent"); }));
    EXPECT_EQ(textAt(b, "ChipButton/Label"), "13.500");
    EXPECT_TRUE(b.shown("Buttonizle")) << "the offer is still open";
    EXPECT_EQ(e2e::chipTotals(server.dataDir()).granted, granted + 2500 + 1000);
}

}  // namespace
}  // namespace okey::testing
