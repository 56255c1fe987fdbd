/*
 * Sends successive "izleyici" lists and checks the side notice and the rows of the watchers panel.
 * Every list is complete, so arrivals and departures show only as differences from the one before.
 * Whether a missing watcher is said to have left or to have sat down depends on the latest players
 * list, which therefore has to come first.
 */
#include <string>

#include "tests/game/table_scene/table_fixture.h"

namespace okey::test {
namespace {

class Spectators : public TableTest {
  protected:
    // Rows are counted from 0 in list order; when Ali leaves, Zeynep moves from row 1 to row 0.
    Node& row(int k) { return *st().SpectorRect->child(0)->child(k); }
    // Counts active rows only, as the layout keeps its unused rows as inactive children.
    int shownRows() {
        int n = 0;
        for (const auto& r : st().SpectorRect->child(0)->children()) n += r->active();
        return n;
    }
    // Without this, a text left by the previous step could pass for the new notice.
    void clearNotice() { st().ToastObj2->child(0)->get<Label>()->setText(""); }
};

// The uid is "u" plus the pid: pid 12 gives "u12", the uid under which the same person later
// appears in the players list.
std::string spectator(std::string_view name, std::string_view pid) {
    return R"({"name":")" + std::string(name) + R"(","uid":"u)" + std::string(pid) +
           R"(","pid":")" + std::string(pid) + R"(","score":"10"})";
}

std::string spectators(std::initializer_list<std::string> entries) {
    std::string out = R"({"izleyici":[)";
    bool first = true;
    for (const std::string& e : entries) {
        out += (first ? "" : ",") + e;
        first = false;
    }
    return out + "]}";
}

TEST_F(Spectators, ArrivalsDeparturesAndSeatingsAreTold) {
    atTable();
    receive(spectators({spectator("Ali", "11")}));
    EXPECT_EQ(sideNotice(), "Ali masaya katıldı.");
    EXPECT_EQ(shownRows(), 1);

    clearNotice();
    receive(spectators({spectator("Ali", "11"), spectator("Zeynep <b>", "12")}));
    // sideNotice() applies the label's tags, so a "<b>" that can still be read shows the name was
    // not taken as markup.
    EXPECT_EQ(sideNotice(), "Zeynep <b> masaya katıldı.");
    EXPECT_EQ(shownRows(), 2);
    EXPECT_EQ(row(1).child(1)->get<Label>()->text(), "Zeynep <b>");
    EXPECT_FALSE(row(1).child(1)->get<Label>()->richText()) << "a name is shown as typed";
    EXPECT_EQ(row(1).get<StatusScript>()->playerid, "12");

    clearNotice();
    receive(spectators({spectator("Zeynep <b>", "12")}));
    EXPECT_EQ(sideNotice(), "Ali masadan ayrıldı.");
    EXPECT_EQ(shownRows(), 1);
    EXPECT_EQ(row(0).get<StatusScript>()->playerid, "12");

    // Zeynep takes seat 3: the players list names her last, then she leaves the spectators.
    receive(players({player(1, "Veli", "501", "5"), player(3, "Zeynep <b>", "u12", "12")}));
    // Drops sounds caused by the players list, so the one counted below comes from the watchers
    // frame.
    audio.clearPlays();
    clearNotice();
    receive(spectators({}));
    EXPECT_EQ(sideNotice(), "Zeynep <b> masaya oturdu.");
    EXPECT_EQ(plays("Audio/sit"), 1);
    EXPECT_EQ(shownRows(), 0);
}

TEST_F(Spectators, NoNoticeForTheOwnArrivalOrAnEmptyFirstList) {
    atTable();
    receive(spectators({}));
    EXPECT_TRUE(sideNotice().empty());
    // Pid 77 is the own player. Ali is new in this list too, yet no notice appears for him either.
    receive(spectators({spectator("Ali", "11"), spectator("Ayşe", "77")}));
    EXPECT_TRUE(sideNotice().empty()) << "the newcomer is the player himself";
    EXPECT_EQ(shownRows(), 2);
}

TEST_F(Spectators, EntriesBeyondThePreMadeRowsAreNotShown) {
    atTable();
    std::string list = R"({"izleyici":[)";
    // Twelve entries with pids 100 to 111; the check below can hold only while the layout has at
    // most twelve rows.
    for (int i = 0; i < 12; ++i) list += (i ? "," : "") + spectator("S", std::to_string(100 + i));
    receive(list + "]}");
    EXPECT_EQ(shownRows(), st().SpectorRect->child(0)->childCount());
}

}  // namespace
}  // namespace okey::test
