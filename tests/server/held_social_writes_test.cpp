#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/lobby/reply.h"
#include "tests/server/disk_faults.h"
#include "tests/server/staff_fixture.h"

// Friend requests and their answers, the staff's sanctions and their reading of the complaints
// go through the store's writer:
// while its commit waits on a slow disk the event loop goes on, and neither the one who asked
// nor anyone else hears of the change; once it is in the file both do. A write the disk
// refuses is answered with a toast, tells nobody else, and leaves the file as it was.
namespace okey::server {
namespace {

using namespace testing_support;

// Made before the hub: its store opens on this disk.
struct FaultyDiskFile {
    FullDisk disk;
    TempFile file{"held-social-writes"};
};

// Ali, Banu and the staff member Sefa on a hub whose store is on that disk.
struct World : FaultyDiskFile, StaffFixture {
    World() : StaffFixture(file.path) {
        sefa = staffMember("Sefa");
        ali = player("Ali");
        banu = player("Banu");
        giveWins(*ali, 10);
        giveWins(*banu, 10);
        view(*ali, *banu);
        view(*banu, *ali);
        hub.clock().advance(std::chrono::seconds(10));
    }
    ~World() {
        FullDisk::syncsHeld = false;
        FullDisk::full = false;
    }
    std::string admin(const std::string& body) { return R"({"admin":)" + body + "}"; }
    std::string banuId() { return std::to_string(id(*banu)); }

    std::unique_ptr<Client> sefa;
    std::unique_ptr<Client> ali;
    std::unique_ptr<Client> banu;
};

struct Case {
    const char* name;
    std::function<void(World&)> before;  // settled before the disk misbehaves
    std::function<Client&(World&)> asker;
    std::function<std::string(World&)> frame;
    // What the asker hears once it is written: a frame with this key (and this value, if
    // given).
    struct Answer {
        const char* key;
        const char* value;
    } answer;
    // What the other player hears of it (a key of his frames), if anything.
    const char* notice;
    const char* figure;  // SQL on the file: a count the write changes
};

void ask(World& w) {
    w.ali->send(R"(["freq"])");
    w.settle();
    w.hub.clock().advance(std::chrono::seconds(10));
}

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"a friend request",
         {},
         [](World& w) -> Client& { return *w.ali; },
         [](World&) { return std::string(R"(["freq"])"); },
         {"com", "freq"},
         "freq",
         "SELECT COUNT(*) FROM friend_requests"},
        {"a request accepted",
         ask,
         [](World& w) -> Client& { return *w.banu; },
         [](World& w) { return R"({"add":")" + std::to_string(w.id(*w.ali)) + R"("})"; },
         {"com", "frez"},
         "freq2",
         "SELECT COUNT(*) FROM friendships"},
        {"asking one who asked first",
         ask,
         [](World& w) -> Client& { return *w.banu; },
         [](World&) { return std::string(R"(["freq"])"); },
         {"com", "frez"},
         "freq2",
         "SELECT COUNT(*) FROM friendships"},
        {"a friendship ended",
         [](World& w) {
             ask(w);
             w.banu->send(R"({"add":")" + std::to_string(w.id(*w.ali)) + R"("})");
             w.settle();
         },
         [](World& w) -> Client& { return *w.ali; },
         [](World&) { return std::string(R"(["frex"])"); },
         {"com", "frex"},
         "delf",
         "SELECT COUNT(*) FROM friendships"},
        {"a request taken back",
         ask,
         [](World& w) -> Client& { return *w.ali; },
         [](World&) { return std::string(R"(["frex"])"); },
         {"com", "frex"},
         nullptr,
         "SELECT COUNT(*) FROM friend_requests"},
        {"a mute",
         {},
         [](World& w) -> Client& { return *w.sefa; },
         [](World& w) { return w.admin("[2, " + w.banuId() + ", 5]"); },
         {"toast", "Oyuncu 5 gün susturuldu."},
         "bantype",
         "SELECT COUNT(*) FROM sanctions WHERE lifted_at IS NULL"},
        {"a ban",
         {},
         [](World& w) -> Client& { return *w.sefa; },
         [](World& w) { return w.admin("[3, " + w.banuId() + ", 5]"); },
         {"toast", "Oyuncu 5 gün yasaklandı."},
         "bantype",
         "SELECT COUNT(*) FROM sanctions WHERE lifted_at IS NULL"},
        {"a warning",
         {},
         [](World& w) -> Client& { return *w.sefa; },
         [](World& w) { return w.admin("[5, " + w.banuId() + ", 7]"); },
         {"toast", "Oyuncu uyarıldı."},
         "bantype",
         "SELECT COUNT(*) FROM sanctions WHERE lifted_at IS NULL"},
        {"the sanctions lifted",
         [](World& w) {
             w.sefa->send(w.admin("[2, " + w.banuId() + ", 5]"));
             w.settle();
         },
         [](World& w) -> Client& { return *w.sefa; },
         [](World& w) { return w.admin("[7, " + w.banuId() + "]"); },
         {"toast", "Oyuncunun yaptırımları kaldırıldı."},
         nullptr,
         "SELECT COUNT(*) FROM sanctions WHERE lifted_at IS NULL"},
        {"the complaints read",
         [](World& w) {
             w.ali->send(R"({"report":"küfür etti"})");
             w.settle();
         },
         [](World& w) -> Client& { return *w.sefa; },
         [](World& w) { return w.admin("2"); },
         {"sikayetler", nullptr},
         nullptr,
         "SELECT COUNT(*) FROM complaints WHERE read_at IS NULL"},
    };
    return all;
}

bool answered(const Client& c, const Case::Answer& a, size_t from) {
    for (size_t i = find(c, a.key, from); i != std::string::npos; i = find(c, a.key, i + 1)) {
        if (!a.value || c.frame(i).at(a.key) == a.value) return true;
    }
    return false;
}

// The one who is told of it besides the asker.
Client& other(World& w, const Client& asker) {
    return &asker == w.ali.get() ? *w.banu : (&asker == w.banu.get() ? *w.ali : *w.banu);
}

TEST(HeldSocialWrites, NothingIsAnsweredOrAnnouncedBeforeTheCommitAndAllOfItAfter) {
    for (const Case& k : cases()) {
        SCOPED_TRACE(k.name);
        World w;
        if (k.before) k.before(w);
        Client& asker = k.asker(w);
        Client& told = other(w, asker);
        const size_t askerFrom = asker.transport->frames.size();
        const size_t toldFrom = told.transport->frames.size();
        const int64_t before = fileFigure(w.file.path, k.figure);

        FullDisk::syncsHeld = true;
        asker.send(k.frame(w));
        // Every handler the loop has; none may wait for the disk.
        for (int round = 0; round < 8; ++round) {
            w.io.restart();
            w.io.poll();
        }
        EXPECT_FALSE(answered(asker, k.answer, askerFrom)) << "answered before the commit";
        if (k.notice) {
            EXPECT_EQ(find(told, k.notice, toldFrom), std::string::npos)
                << "announced before the commit";
        }
        EXPECT_EQ(fileFigure(w.file.path, k.figure), before);

        FullDisk::syncsHeld = false;
        ASSERT_TRUE(w.runUntil([&] { return answered(asker, k.answer, askerFrom); }));
        if (k.notice) {
            ASSERT_TRUE(
                w.runUntil([&] { return find(told, k.notice, toldFrom) != std::string::npos; }));
        }
        w.settle();
        EXPECT_NE(fileFigure(w.file.path, k.figure), before) << "in the file";
    }
}

TEST(HeldSocialWrites, AWriteTheDiskRefusesIsAnsweredWithAToastAndChangesNothing) {
    for (const Case& k : cases()) {
        SCOPED_TRACE(k.name);
        World w;
        if (k.before) k.before(w);
        Client& asker = k.asker(w);
        Client& told = other(w, asker);
        const size_t askerFrom = asker.transport->frames.size();
        const size_t toldFrom = told.transport->frames.size();
        const int64_t before = fileFigure(w.file.path, k.figure);

        FullDisk::full = true;
        asker.send(k.frame(w));
        w.settle();
        FullDisk::full = false;
        EXPECT_TRUE(answered(asker, {"toast", kNotWrittenToast}, askerFrom));
        EXPECT_FALSE(answered(asker, k.answer, askerFrom)) << "never told as done";
        if (k.notice) {
            EXPECT_EQ(find(told, k.notice, toldFrom), std::string::npos);
        }
        EXPECT_EQ(fileFigure(w.file.path, k.figure), before);

        // Once the disk takes writes again, the same request goes through (clear of the limit
        // on friend requests).
        w.hub.clock().advance(std::chrono::seconds(10));
        asker.send(k.frame(w));
        w.settle();
        EXPECT_TRUE(answered(asker, k.answer, askerFrom));
        EXPECT_NE(fileFigure(w.file.path, k.figure), before);
    }
}

}  // namespace
}  // namespace okey::server
