/*
 * Feeds the staff console made-up server answers and compares the printed text whole or in part.
 * Record::frame() builds a full player record; tests change single fields of it and pass it to
 * receive(), after which the console, the profile, the notices and the count of reports tell how
 * it was taken. The order of messages matters, as some add to the console and others replace it.
 * SanctionNotices looks at the other side, the player who is told of his own sanction.
 */
#include <string>

#include "tests/game/staff/staff_fixture.h"

namespace okey::test {
namespace {

// The line break is part of the separator, so whatever is printed before it needs none at its end.
const std::string kSeparator = "\n- - - - - - - - - - - - - - - - - - - - - - - - - ";
const std::string kBanKinds =
    "\n[0 susturuldu, 1 küfür_ban, 2 hile_ban, 3 sadece_uyarıldı, 4 diğer]\n";

// The defaults describe a complete record that prints without a report, so a test changes just the
// fields it is about.
struct Record {
    std::string lastseen = "2026-12-22T20:01:02";
    std::string registered = "2025-03-04T05:06:07";
    std::string dailyonline = "3599";
    std::string totalonline = "7200";
    std::string coupon = "False";
    std::string bandate = "2027-01-05T10:00:00";
    std::string bantype = "1";
    std::string score = "1234567";

    // Figures are deliberately mixed, some bare and some quoted, since both forms must be read.
    // dailyonline is pasted in without quotes and so has to be a valid JSON number; nothing is
    // escaped.
    std::string frame() const {
        return R"({"userq":[{"name":"Ayşe <b>","uid":"3000500","score":")" + score +
               R"(","stats":{"win":10,"lost":"5","left":2,"maxchip":"98765432","maxwin":1500000},)"
               R"("registered":")" +
               registered + R"(","lastseen":")" + lastseen + R"(","dailyonline":)" + dailyonline +
               R"(,"totalonline":")" + totalonline + R"(","coupon":")" + coupon +
               R"(","bandate":")" + bandate + R"(","bantype":")" + bantype + R"("}]})";
    }
};

class Moderation : public StaffTest {
  protected:
    // GoogleTest builds a new fixture object for each test, so every test here starts with the
    // panel open and the sent frames cleared.
    Moderation() { panelOpen(); }
};

TEST_F(Moderation, ALookUpPrintsTheWholeRecordAndShowsThePlayer) {
    act(0, "5");
    receive(Record{}.frame());
    // Times are in seconds and cut down to whole units: 3599 gives 59 minutes, 7200 gives 120
    // minutes or 2 hours. The sum in brackets is 10 won plus 5 lost and leaves out the 2 games
    // left early. A coupon of False prints as a bonus already used.
    EXPECT_EQ(console(),
              "Ayşe <b> [1.234.567]     [g/m/t] : [10 / 5 / 2]  = [15]\n"
              "en yüksek puan [98.765.432]        en yüksek masa: [1.500.000]\n"
              "Son görülme: 22.12.26 20:01:02      Kayıt tarihi: 04.03.25 05:06:07" +
                  kSeparator +
                  "\nGünlük altiflik:   59 dakika     Toplam aktiflik: 120 dakika.       [2 saat]\n"
                  "Günlük bonus kullandı." +
                  kSeparator + kBanKinds + "bantarih: [05.01.27 10:00:00], bantipi: [1]");
    Node& profile = at("HelpPanel/*ProfileObj");
    const StatusScript& record = *profile.get<StatusScript>();
    EXPECT_EQ(record.nomre, "Ayşe <b>");
    EXPECT_EQ(record.uniq, "3000500");
    EXPECT_EQ(record.chip, "1234567");
    EXPECT_EQ(labelOf(*profile.child(1)), "Ayşe <b>");
    EXPECT_FALSE(profile.child(1)->get<Label>()->richText());
    EXPECT_EQ(http.requestedUrls().size(), 1u) << "his picture is asked for";
    EXPECT_EQ(reports(), 0);
}

struct RecordCase {
    const char* what;
    Record record;
    const char* part;  // found in the console
    const char* absent;
};

class RecordParts : public Moderation, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(RecordParts, PrintAsTheRecordSays) {
    const RecordCase& c = GetParam();
    receive(c.record.frame());
    EXPECT_NE(console().find(c.part), std::string::npos) << c.what << "\n" << console();
    // An empty string means the case has nothing that must be missing.
    if (*c.absent) {
        EXPECT_EQ(console().find(c.absent), std::string::npos) << c.what;
    }
    EXPECT_EQ(reports(), 0);
}

// Takes a plain function pointer, so the lambdas passed in cannot capture anything.
Record with(void (*change)(Record&)) {
    Record r;
    change(r);
    return r;
}

// Without a last-seen time, whether empty or the word null, the registration date goes missing
// too. 3599 seconds in total make 59 minutes and 0 hours. The label reads bantip with no sanction
// and bantipi with one, which is how the last case tells the two apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordParts,
    ::testing::Values(
        RecordCase{"never seen", with([](Record& r) { r.lastseen = "null"; }),
                   "Son görülme: NaN\n- - ", "Kayıt tarihi"},
        RecordCase{"no last seen", with([](Record& r) { r.lastseen = ""; }),
                   "Son görülme: NaN\n- - ", "Kayıt tarihi"},
        RecordCase{"just under an hour", with([](Record& r) {
                       r.dailyonline = "59";
                       r.totalonline = "3599";
                   }),
                   "altiflik:   0 dakika     Toplam aktiflik: 59 dakika.       [0 saat]", ""},
        RecordCase{"bonus not taken", with([](Record& r) { r.coupon = "True"; }),
                   "Günlük bonus kullanmadı.\n- - ", "kullandı."},
        RecordCase{"no sanction", with([](Record& r) {
                       r.bandate = "";
                       r.bantype = "";
                   }),
                   "sadece_uyarıldı, 4 diğer]\nbantarih: [], bantip: []", "bantipi"}));

TEST_F(Moderation, AValueThatCannotBeReadLeavesWhatCameBeforeItAndSaysSo) {
    Record r;
    // Last seen is still readable but shares its line with the registration date, so the whole
    // line is dropped and the console ends after the two lines before it.
    r.registered = "yakında";
    receive(r.frame());
    EXPECT_EQ(console(),
              "Ayşe <b> [1.234.567]     [g/m/t] : [10 / 5 / 2]  = [15]\n"
              "en yüksek puan [98.765.432]        en yüksek masa: [1.500.000]\n");
    EXPECT_EQ(topNotice(), "NULL hesap, sadece kayıtlı.");
    EXPECT_EQ(reports(), 0) << "written to the log instead";
    bool found = false;
    for (const std::string& line : logged) found |= line.starts_with("userq: ");
    EXPECT_TRUE(found);
}

TEST_F(Moderation, NoRecordAtAllEmptiesTheConsoleAndSaysSo) {
    receive(R"({"sikayetler":[]})");
    receive(R"({"userq":[]})");
    EXPECT_EQ(console(), "");
    EXPECT_EQ(topNotice(), "NULL hesap, sadece kayıtlı.");
    const StatusScript* record = at("HelpPanel/*ProfileObj").get<StatusScript>();
    // Either outcome will do: the profile has no record attached, or has one whose name is empty.
    EXPECT_TRUE(!record || record->nomre.empty()) << "no player to show";
}

TEST_F(Moderation, SimilarAccountsAndFriendsFollowTheRecord) {
    receive(Record{}.frame());
    const std::string record = console();
    // Both lists are added below the record. Ids come quoted and bare and print the same, and the
    // number of friends is the length of the list.
    receive(R"({"userdip":[{"playerid":"9","name":"Ayşe2"},{"playerid":10,"name":"A"}]})");
    receive(R"({"userfc":[{"target":"3"},{"target":4}]})");
    EXPECT_EQ(console(), record + kSeparator + "\nBenzer hesaplar: [9 Ayşe2]     [10 A]     " +
                             kSeparator + "\n2 arkadaş: [3]    [4]    ");
}

TEST_F(Moderation, EmptyListsPrintOnlyTheirHeadings) {
    receive(R"({"userdip":[]})");
    receive(R"({"userfc":[]})");
    EXPECT_EQ(console(), kSeparator + "\nBenzer hesaplar: " + kSeparator + "\n0 arkadaş: ");
    // Purchases replace what the console held, unlike the two lists before them.
    receive(R"({"last10buy":[]})");
    EXPECT_EQ(console(), "Son satın alımlar: \n");
}

TEST_F(Moderation, PurchasesPadSourceToNineAndNameToFifteenCharacters) {
    receive(
        R"({"last10buy":[)"
        R"({"created":"2026-12-01T08:09:00","source":"123456789012","name":"Paket","code":"25000"},)"
        R"({"created":"2026-12-02T10:11:00","source":"123","name":"Çiçek","code":7}]})");
    // A source of 12 characters is longer than nine and stays whole, while 123 gets six spaces.
    // Both names have five characters and get ten spaces to reach fifteen, then five more as a
    // gap. Çiçek is seven bytes long, so padding by bytes would shift its column.
    EXPECT_EQ(console(),
              "Son satın alımlar: \n"
              "[26.12.01 08:09]     [123456789012]Paket     " +
                  std::string(10, ' ') + "25.000\n" + "[26.12.02 10:11]     [123]      Çiçek     " +
                  std::string(10, ' ') + "7\n");
}

TEST_F(Moderation, APurchaseCodeThatIsNoNumberIsReported) {
    receive(
        R"({"last10buy":[{"created":"2026-12-01T08:09:00","source":"1","name":"P","code":"x"}]})");
    EXPECT_EQ(reports(), 1);
}

struct NoticeCase {
    const char* bantype;
    const char* toast;  // "" when none
    const char* panel;  // "" when the ban panel stays hidden
};

// Built on StaffTest and not on Moderation, so the staff panel stays closed and the message
// reaches a player in the lobby.
class SanctionNotices : public StaffTest, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(SanctionNotices, TellThePlayerOfHisOwnSanction) {
    const NoticeCase& c = GetParam();
    lobby();
    // Empties the notice first, so that an empty text afterwards means none was shown.
    game->ToastBox("");
    receive(R"({"bantype":")" + std::string(c.bantype) + R"(","bandate":"2027-01-05T10:00:00"})");
    EXPECT_EQ(topNotice(), c.toast);
    const bool banned = *c.panel;
    EXPECT_EQ(st().BannedPanel->active(), banned);
    EXPECT_EQ(audio.volume(), banned ? 0 : 1) << "a ban silences the game";
    if (banned) {
        EXPECT_EQ(labelOf(*st().BannedPanel->child(1)), c.panel);
    }
    EXPECT_EQ(reports(), 0);
}

// Kinds 0 and 3 give a passing notice; 1, 2 and 4 raise the ban panel and turn the sound off. An
// unknown kind such as 9 does nothing and is not reported.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SanctionNotices,
    ::testing::Values(NoticeCase{"0", "2027.01.05 10:00 kadar susturuldunuz.", ""},
                      NoticeCase{"1", "", "Küfür hakaret içeren kelimeler (2027.01.05 10:00)"},
                      NoticeCase{"2", "", "Oyun içi hile yada puan aktarımı (2027.01.05 10:00)"},
                      NoticeCase{"3", "Sistem: Uyarı aldınız lütfen kurallara uyunuz.", ""},
                      NoticeCase{"4", "", "Hesabınız askıya alındı, iletişime geçin."},
                      NoticeCase{"9", "", ""}));

TEST_F(Moderation, ASanctionWithoutAReadableDateShowsNothingAndIsReported) {
    game->ToastBox("");
    // The warning's text holds no date, yet an unreadable one still holds it back. The second
    // message has no date at all, and each adds one report.
    receive(R"({"bantype":"3","bandate":"yarın"})");
    receive(R"({"bantype":"1"})");
    EXPECT_EQ(topNotice(), "");
    EXPECT_FALSE(st().BannedPanel->active());
    EXPECT_EQ(reports(), 2);
}

}  // namespace
}  // namespace okey::test
