#include <gtest/gtest.h>

#include <string>

#include "tests/app/table_client.h"
#include "tests/e2e/server_process.h"

// Two real clients against the real server: one asks the other for friendship from his profile,
// they talk in the friend chat, and one invites the other to his table, where they chat.
namespace okey::testing {
namespace {

using e2e::ServerProcess;

std::string seatView(int seat) {
    return "Player (" + std::to_string(seat) + ")";
}

// The text of a node, or "" when there is none.
std::string textAt(TableClient& client, const std::string& path) {
    auto found = client.node(path);
    return found ? textOf(*found) : std::string();
}

// The friend entry of the list whose name is `name`: its path, or "" when none shows it.
std::string friendEntry(TableClient& client, const std::string& name) {
    for (int i = 0; i < 4; ++i) {
        const std::string entry =
            "FriendScrollRect/Content/preFriendObj[" + std::to_string(i) + "]";
        if (!client.node(entry)) break;
        if (textAt(client, entry + "/Name") == name) return entry;
    }
    return {};
}

bool online(TableClient& client, const std::string& entry) {
    auto found = client.node(entry);
    return found && found->at("alpha").to_number<double>() > 0.99;
}

// A box slides in from the side; it takes a tap once it has come to rest.
bool acceptBox(TableClient& client) {
    const std::string accept = "BoxContent/BoxReqest/AcceptButton";
    if (!client.waitUntil("a notification box", [&] {
            auto box = client.node("BoxContent/BoxReqest");
            return box && isShown(*box) && positionOf(*box, "local").first == 0;
        }))
        return false;
    return client.click(accept);
}

bool say(TableClient& client, const std::string& field, const std::string& line) {
    if (!client.click(field)) return false;
    client.command("type " + line);
    return client.command("key Return").contains("ok");
}

TEST(Social, TwoPlayersBecomeFriendsTalkAndSitAtOneTable) {
    // Nobody waits for bots; asking for friendship needs no won hands here.
    ServerProcess server(
        {{"--bot-delay", "3600", "--turn-seconds", "600", "--friend-request-wins", "0"},
         "social",
         {},
         [] { return ::testing::Test::HasFailure(); }});
    TableClient a(server, "social-a");
    TableClient b(server, "social-b");
    const std::string nameA = a.logInAsGuest();
    const std::string nameB = b.logInAsGuest();
    ASSERT_FALSE(nameA.empty());
    ASSERT_FALSE(nameB.empty());

    // A meets B at his table and asks him for friendship from his profile.
    a.openTable();
    ASSERT_TRUE(b.watchListedTable());
    ASSERT_TRUE(b.sitOnAFreeSeat());
    const std::string seatOfB = seatView(b.ownSeat());
    ASSERT_TRUE(a.waitUntil("B on A's screen", [&] { return a.shown(seatOfB + "/Occupied"); }));
    ASSERT_TRUE(a.click(seatOfB + "/Occupied/Avatar"));
    ASSERT_TRUE(a.waitUntil("B's profile offering friendship", [&] {
        return a.shown("FriendAddButton") && textAt(a, "FriendAddButton/Label") == "Arkadaş Ekle";
    }));
    ASSERT_TRUE(a.click("FriendAddButton"));
    ASSERT_TRUE(acceptBox(b)) << "B accepts the request";

    // Both lists show the other, online.
    std::string friendOfA, friendOfB;
    EXPECT_TRUE(a.waitUntil("B in A's list, online", [&] {
        friendOfA = friendEntry(a, nameB);
        return !friendOfA.empty() && online(a, friendOfA);
    }));
    EXPECT_TRUE(b.waitUntil("A in B's list, online", [&] {
        friendOfB = friendEntry(b, nameA);
        return !friendOfB.empty() && online(b, friendOfB);
    }));
    ASSERT_FALSE(::testing::Test::HasFailure());

    // In the lobby they talk; B's badge counts A's lines while his window is closed.
    ASSERT_TRUE(a.leaveTable());
    ASSERT_TRUE(b.leaveTable());
    ASSERT_TRUE(a.click(friendOfA + "/ChatButton"));
    ASSERT_TRUE(a.waitUntil("A's chat window", [&] { return a.shown("FChatScrollRect"); }));
    ASSERT_TRUE(say(a, "InputFieldFChat", "Selam, nasılsın?"));
    ASSERT_TRUE(say(a, "InputFieldFChat", "Masaya gel!"));
    EXPECT_TRUE(b.waitUntil("two unread lines on B's screen", [&] {
        return b.shown(friendOfB + "/Unread") && textAt(b, friendOfB + "/Unread/Count") == "2";
    }));
    EXPECT_TRUE(a.waitUntil("A's own lines echoed", [&] {
        return textAt(a, "FriendChatLorem").find("Masaya gel!") != std::string::npos;
    }));
    ASSERT_TRUE(b.click(friendOfB + "/ChatButton"));
    EXPECT_TRUE(b.waitUntil("A's lines in B's window", [&] {
        const std::string lines = textAt(b, "FriendChatLorem");
        return lines.find("Selam, nasılsın?") != std::string::npos &&
               lines.find("Masaya gel!") != std::string::npos;
    }));
    EXPECT_FALSE(b.shown(friendOfB + "/Unread")) << "read now";
    ASSERT_TRUE(say(b, "InputFieldFChat", "Geliyorum"));
    EXPECT_TRUE(a.waitUntil("B's answer in A's window", [&] {
        return textAt(a, "FriendChatLorem").find("Geliyorum") != std::string::npos;
    }));
    b.command("screenshot " + ::testing::TempDir() + "okey-social-friends.png");

    // A opens a table and invites B from a free seat; B accepts and sits down.
    ASSERT_TRUE(a.click("FChatScrollRect/Header/CloseButton"));
    a.openTable();
    ASSERT_TRUE(a.click(seatView(2) + "/EmptySeat"));
    std::string row;
    ASSERT_TRUE(a.waitUntil("B among the players A can invite", [&] {
        for (int i = 0; i < 4 && row.empty(); ++i) {
            const std::string candidate = "DavetRow (" + std::to_string(i) + ")";
            if (a.shown(candidate) && textAt(a, candidate + "/NameText") == nameB) row = candidate;
        }
        return !row.empty();
    }));
    ASSERT_TRUE(a.click(row + "/Button (i) (DavetSent)"));
    EXPECT_TRUE(a.waitUntil("the row marked sent", [&] {
        return textAt(a, row + "/Button (i) (DavetSent)/Label") == "Gönderildi";
    }));
    ASSERT_TRUE(acceptBox(b)) << "B accepts the invitation";
    ASSERT_TRUE(b.waitUntil("B at A's table", [&] { return b.shown("VIREL"); }));
    ASSERT_TRUE(b.sitOnAFreeSeat());

    // A's table chat line reaches B's log and shows as a bubble at A's seat on B's screen.
    ASSERT_TRUE(a.click("ButtonChatPanel"));
    ASSERT_TRUE(a.waitUntil("A's chat panel", [&] { return a.shown("chatInputField"); }));
    ASSERT_TRUE(say(a, "chatInputField", "Hoş geldin <b>dostum</b>"));
    const std::string bubble = seatView(1) + "/ChatBubble";
    EXPECT_TRUE(b.waitUntil("the bubble at A's seat", [&] {
        return b.shown(bubble) && textAt(b, bubble + "/Text") == "Hoş geldin <b>dostum</b>";
    }));
    b.command("wait 1");  // on the client's own clock: the seats have come to rest by then
    b.command("screenshot " + ::testing::TempDir() + "okey-social-bubble.png");
    EXPECT_NE(textAt(b, "GameChatLorem").find("<noparse>Hoş geldin <b>dostum</b></noparse>"),
              std::string::npos)
        << "the line is in B's log, its markup kept as text";
}

}  // namespace
}  // namespace okey::testing
