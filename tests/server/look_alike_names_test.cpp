/*
 * Checks how names are judged at three points: the plain functions that validate a name, build its
 * comparison keys and spot staff titles, the rename message of a connected player, and the first
 * login of a social account. The plain tests call the functions directly. The fixture tests go
 * through a client, the server and the account store, so they also show which refusal a player
 * sees and what name is stored. Within a fixture test the accounts and renames build on one
 * another, so the order of the steps matters.
 */
#include <gtest/gtest.h>

#include "server/protocol/look_alike.h"
#include "server/protocol/player_text.h"
#include "tests/server/staff_fixture.h"

// Names that read like another name, or like the staff's: what a player who wants to pass for
// someone else would try.
namespace okey::server {
namespace {

using namespace testing_support;

TEST(LookAlike, InvisibleCharactersMakeANameInvalid) {
    // Each mark is put in the middle of an otherwise valid name, so the mark alone can be the
    // reason for the refusal. The valid names below guard the other side: Turkish letters, a space
    // and digits must pass.
    for (const char* mark : {"\u200B", "\u200C", "\u200D", "\u200E", "\u200F", "\u061C", "\u00AD",
                             "\u2060", "\u2061", "\u2064", "\uFEFF", "\uFE0F", "\U000E0100"}) {
        const std::string name = std::string("Yetk") + mark + "ili";
        EXPECT_TRUE(hasInvisibleCharacter(name)) << name;
        EXPECT_FALSE(isValidName(name)) << name;
    }
    EXPECT_FALSE(hasInvisibleCharacter("Çiğdem Öztürk"));
    EXPECT_TRUE(isValidName("Çiğdem Öztürk"));
    EXPECT_TRUE(isValidName("007"));
    EXPECT_TRUE(isValidName("Ayşe12"));
}

TEST(LookAlike, MixedScriptsAreRefusedAndLookAlikesShareAKey) {
    EXPECT_FALSE(isValidName("\u0410li")) << "a Cyrillic A before Latin letters";
    EXPECT_FALSE(isValidName("Y\u0435tkili")) << "a Cyrillic e";
    EXPECT_TRUE(isValidName("Алина")) << "one script is a name";
    const auto yetkili = lookAlikeKeys("Yetkili");
    for (const char* sameCase : {"Yetki1i", "\u03A5etkili", "Y\u0435tkili", "YetkiIi"}) {
        EXPECT_EQ(lookAlikeKeys(sameCase).exact, yetkili.exact) << sameCase;
    }
    for (const char* otherCase : {"yetkili", "YETKİLİ", "YETKILI", "Yetkılı", "yetki1i"}) {
        EXPECT_EQ(lookAlikeKeys(otherCase).folded, yetkili.folded) << otherCase;
    }
    EXPECT_NE(lookAlikeKeys("Yetkin").folded, yetkili.folded);
    // A pair of letters can read as one: r and n side by side give the key of m.
    EXPECT_EQ(lookAlikeKeys("rnehmet").folded, lookAlikeKeys("Mehmet").folded);
    EXPECT_NE(lookAlikeKeys("Ali").folded, lookAlikeKeys("Veli").folded);
}

TEST(LookAlike, StaffTitlesHoweverSpelled) {
    for (const char* title : {"Yetkili", "YETKİLİ", "Admin", "adrnin", "SüperAdmin", "Moderatör",
                              "Moderator", "Yönetici", "Yetkili Ali"}) {
        EXPECT_TRUE(soundsLikeStaff(title)) << title;
    }
    // Yetkin shares its first five letters with Yetkili and is still a plain name, so a match on
    // the beginning of a title would be too broad.
    for (const char* plain : {"Ali", "Yetkin", "Ayşe12", "Misafir1234", "Mehmet"}) {
        EXPECT_FALSE(soundsLikeStaff(plain)) << plain;
    }
}

TEST(LookAlike, ChatLosesTheDirectionMarksToo) {
    EXPECT_EQ(tidyLine("sol\u200Fsağ\u200E\u061C!", kChatLineLength), "solsağ!");
    EXPECT_EQ(tidyLine("\u200F\u200E \u061C", kChatLineLength), "");
    // With a limit of 20 the ten a's leave room for ten b's. Were the mark counted before its
    // removal, only nine would fit.
    EXPECT_EQ(tidyLine(std::string(10, 'a') + "\u200F" + std::string(200, 'b'), 20),
              std::string(10, 'a') + std::string(10, 'b'))
        << "a mark taken out does not count against the length";
}

// Renames players through the same message a client sends and reads the outcome from the frames
// that come back.
class LookAlikeNames : public ::testing::Test, public StaffFixture {
  protected:
    // The toast `c` got for renaming to `name`, empty when the name was saved.
    std::string rename(Client& c, const std::string& name) {
        // Frames received earlier are skipped from here on, so a toast from a former rename is not
        // taken for this answer. The name goes into the JSON text as it is, so it must hold no
        // quote or backslash.
        c.seen = c.transport->frames.size();
        c.send(R"({"name":")" + name + R"("})");
        settle();
        // The first toast or "ncs" frame decides; other frames in between are passed over.
        for (size_t i = c.seen; i < c.transport->frames.size(); ++i) {
            const auto o = c.frame(i);
            if (o.contains("toast")) return std::string(o.at("toast").as_string());
            if (o.contains("com") && o.at("com") == "ncs") return {};
        }
        // This is not empty, so silence from the server cannot be mistaken for a saved name.
        return "no answer";
    }
};

TEST_F(LookAlikeNames, ANameThatReadsLikeAnotherIsTaken) {
    auto yetkili = staffMember("Yetkili");
    EXPECT_EQ(db.account(id(*yetkili))->name, "Yetkili") << "staff may carry the title";
    auto cem = player("Cem");
    for (const char* same : {"Yetkili\u200B", "YETKİLİ", "Yetkılı", "Yetki1i", "\u03A5etkili"}) {
        EXPECT_NE(rename(*cem, same), "") << same;
    }
    // A player's own account does not count as the other holder of the name. From here on Cem is
    // stored as CEM.
    EXPECT_EQ(rename(*cem, "CEM"), "") << "his own name in other letters";
    auto efe = player("Efe");
    // Cern must match the stored CEM, which takes both the rn rule and the folding of case.
    EXPECT_EQ(rename(*efe, "Cern"), "Bu isim kullanılıyor.") << "rn reads as m";
    EXPECT_EQ(db.account(id(*efe))->name, "Efe");
    EXPECT_EQ(rename(*efe, "Efendi"), "");
    // This works because Efe became Efendi on the line before; swapped, the two renames would
    // collide.
    EXPECT_EQ(rename(*cem, "Efe"), "") << "a name given up is free again";
}

TEST_F(LookAlikeNames, StaffTitlesAreForStaffOnly) {
    auto ali = player("Ali");
    // The toast differs from the one for a name in use, so the test also tells which rule refused
    // the title.
    for (const char* title : {"Admin", "Yetkili Ali", "Moderatör", "YÖNETİCİ"}) {
        EXPECT_EQ(rename(*ali, title), "Bu isim yetkililere ayrılmıştır.") << title;
    }
    EXPECT_EQ(db.account(id(*ali))->name, "Ali");
    // The account decides, not the wording: the same title is saved when staff ask for it.
    auto boss = staffMember("Bakan");
    EXPECT_EQ(rename(*boss, "Admin"), "");
}

TEST_F(LookAlikeNames, ASocialAccountDoesNotTakeANameRefusedHere) {
    // Registers the token with its id and name, logs in with it and returns the name the store
    // kept. The token has to be registered before the login that presents it.
    auto socialName = [&](const std::string& token, uint64_t socialId, const std::string& name) {
        options.socialTokens[token] = {socialId, name};
        auto c = connect();
        c->send(R"({"token": ")" + token + R"(","uniq": "d", "chz": "c", "plat": 0})");
        settle();  // the new account is made by the store's writer
        return db.findSocialAccount(socialId).value_or(Account{}).name;
    };
    EXPECT_EQ(socialName("a", 3000901, "Ayşe Yılmaz"), "Ayşe Yılmaz");
    EXPECT_EQ(socialName("b", 3000902, "Yetkili"), "Oyuncu");
    // The name holds an invisible character after "Ay". The fallback Oyuncu already went to the
    // account before, so this one gets a number added.
    EXPECT_EQ(socialName("c", 3000903, "Ay​şe"), "Oyuncu2");
    // The id must be listed as staff before its first login, since the name is settled when the
    // account is made.
    options.staffSocialIds.insert(3000904);
    EXPECT_EQ(socialName("d", 3000904, "Yetkili Ece"), "Yetkili Ece") << "staff";
}

TEST_F(LookAlikeNames, AccountsMadeBeforeTheRuleAreComparedToo) {
    // Names of accounts the rename never saw (older accounts, new guests): all are keyed.
    const int64_t old = db.createDeviceAccount("device-old").id;
    ASSERT_TRUE(db.rename(old, "Zeynep"));
    auto cem = player("Cem");
    EXPECT_EQ(rename(*cem, "ZEYNEP"), "Bu isim kullanılıyor.");
    // This account is made while Cem is already connected, so the comparison has to take in
    // accounts added since his login.
    const auto guest = db.createDeviceAccount("device-guest");
    EXPECT_EQ(rename(*cem, guest.name), "Bu isim kullanılıyor.") << guest.name;
}

}  // namespace
}  // namespace okey::server
