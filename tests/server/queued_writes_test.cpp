#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/lobby/bot_roster.h"
#include "server/lobby/hub.h"
#include "server/store/extras_store.h"
#include "server/store/gift_store.h"
#include "server/store/profile_store.h"
#include "tests/server/disk_faults.h"
#include "tests/server/threaded_server.h"

// The requests that write (gifts, claims, sign-ups, renames) go through the store's writer: the
// event loop that asked goes on meanwhile, the answer comes once the write is in the file, a
// write that fails is answered as failed, and requests racing each other still never spend
// chips twice or pay a claim twice.
namespace okey::server {
namespace {

using namespace testing_support;
using namespace std::chrono_literals;

std::string name(int attempt) {
    return "Oyuncu" + std::to_string(attempt);
}

// The hub on one event loop, its database on the disk: a handler that waited for the disk
// would hold every connection of the server.
class OneLoop {
  public:
    OneLoop() : bots(db, 3), hub(loop.get_executor(), db, options, bots) {
        thread = std::thread([this] { loop.run(); });
    }
    ~OneLoop() {
        work.reset();
        thread.join();
        db.flush();
    }
    // Whether the loop runs a handler posted now within `limit`.
    bool loopAnswers(std::chrono::milliseconds limit = 5s) {
        std::promise<void> ran;
        auto done = ran.get_future();
        boost::asio::post(loop, [&ran] { ran.set_value(); });
        return done.wait_for(limit) == std::future_status::ready;
    }

    const TempFile file{"queued-writes"};
    Options options = [] {
        Options o;
        o.botDelaySeconds = 0;
        o.botPaceSeconds = 3600;
        o.turnSeconds = 600;
        o.signupsPerHour = 0;
        o.loginsPerMinute = 0;
        o.advertSeconds = 0;
        o.seatHoldSeconds = 0;  // idle once every link has ended
        o.pictureToken = "t";
        return o;
    }();
    Database db{file.path};
    boost::asio::io_context loop{1};
    BotRoster bots;
    Hub hub;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work =
        boost::asio::make_work_guard(loop);
    std::thread thread;
};

// The writer is held up (a disk that takes its time) while a player sends a gift, claims his
// bonus, loads and claims his advert, renames himself and a newcomer signs up: the loop serves
// everyone meanwhile, nothing is told before it is written, and all of it is once the disk is
// free.
TEST(QueuedWrites, AnEventLoopGoesOnWhileTheDiskTakesItsTime) {
    OneLoop server;
    ThreadedConnection ali(server.hub, server.loop);
    ali.send(R"x({"dev": "device-ali", "chz": "test (OS)"})x");
    ali.waitFor(R"("name")");
    ali.send(R"({"cr":[{"ucret":10,"gostergeli":0,"seri":0,"dual":0}]})");
    ASSERT_TRUE(waitFor([&] { return ali.transport->has(R"({"p":4,)"); })) << "the bots sit down";
    ASSERT_TRUE(waitFor([&] { return ali.transport->has(R"("com":"ik")"); }));
    const int64_t id = ali.session->account()->id;

    std::promise<void> diskFree;
    server.db.post([free = diskFree.get_future().share()](SqlConnection*) { free.wait(); });
    std::this_thread::sleep_for(20ms);  // the writer is in it now
    for (const char* frame : {R"({"gift":2,"gt":2})", R"(["bonus"])", R"(["ral"])", R"(["reward"])",
                              R"({"name":"Yeni Adım"})"}) {
        ali.send(frame);
    }
    ThreadedConnection newcomer(server.hub, server.loop);
    newcomer.send(R"x({"dev": "device-new", "chz": "test (OS)"})x");
    EXPECT_TRUE(server.loopAnswers()) << "the loop is not waiting for the disk";
    EXPECT_FALSE(ali.transport->has(R"("gift":"2")")) << "not told before it is written";
    EXPECT_FALSE(ali.transport->has(R"("amount")"));
    EXPECT_FALSE(ali.transport->has(R"("com":"ral")"));
    EXPECT_FALSE(ali.transport->has("Yeni Adım"));
    EXPECT_FALSE(newcomer.transport->has(R"("name")"));
    EXPECT_EQ(fileFigure(server.file.path, "SELECT COUNT(*) FROM gifts"), 0);

    diskFree.set_value();
    EXPECT_TRUE(waitFor([&] {
        return ali.transport->has(R"("gift":"2")") && ali.transport->has(R"("amount":"2500")") &&
               ali.transport->has(R"("amount":"1000")") && ali.transport->has("Yeni Adım") &&
               newcomer.transport->has(R"("name")");
    }));
    EXPECT_EQ(server.db.balance(id), kNewAccountChips - 200 + 2500 + 1000);
    EXPECT_EQ(fileFigure(server.file.path, "SELECT COUNT(*) FROM gifts"), 1);
    const auto totals = server.db.totals();
    EXPECT_EQ(totals.balances + totals.pots, totals.granted);
    ali.send(R"(["lg"])");
    ali.close();
    newcomer.close();
}

// Many gifts at once from one account (two connections, tables on several threads) against a
// balance that pays only some: memory decides at once, so the chips never go below nothing and
// each gift that was taken is in the file.
TEST(QueuedWrites, GiftsRacingPastTheBalanceAreTakenOnlyWhileItLasts) {
    const TempFile temp("gift-race");
    Database db(temp.path);
    GiftStore gifts(db);
    const int64_t sender = db.createDeviceAccount("a", name).id;
    const int64_t receiver = db.createDeviceAccount("b", [](int n) { return name(n + 10); }).id;
    std::atomic<int> taken{0};
    std::atomic<int> written{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < 8; ++t) {
        senders.emplace_back([&, t] {
            for (int i = 0; i < 4; ++i) {
                const GiftSent gift{0, sender, receiver, 10, 750, t};
                if (gifts.send(gift, [&written](bool ok) { written += ok ? 1 : 0; })) ++taken;
                EXPECT_GE(db.balance(sender), 0);
            }
        });
    }
    for (auto& t : senders) t.join();
    db.flush();
    EXPECT_EQ(taken, kNewAccountChips / 750);
    EXPECT_EQ(written, taken.load());
    EXPECT_EQ(db.balance(sender), kNewAccountChips % 750);
    EXPECT_EQ(fileFigure(temp.path, "SELECT COUNT(*) FROM gifts"), taken.load());
    EXPECT_EQ(
        fileFigure(temp.path, "SELECT chips FROM accounts WHERE id = " + std::to_string(sender)),
        kNewAccountChips % 750);
}

// A full disk: a gift and a claim are answered as failed and cost or pay nothing; once the disk
// takes writes the same requests go through, each claim once.
TEST(QueuedWrites, WritesTheDiskRefusesAreToldAsFailedAndMoveNothing) {
    FullDisk disk;
    const TempFile temp("queued-full-disk");
    Database db(temp.path);
    GiftStore gifts(db);
    ExtrasStore extras(db);
    ProfileStore profiles(db);
    const int64_t a = db.createDeviceAccount("a", name).id;
    const int64_t b = db.createDeviceAccount("b", [](int n) { return name(n + 10); }).id;

    struct Told {
        std::optional<bool> gift;
        std::vector<std::optional<int64_t>> bonuses;
        std::optional<bool> renamed;
        std::optional<std::optional<Account>> signedUp;
    };
    const auto attempt = [&](Told& told) {
        gifts.send({0, a, b, 5, 500, 1}, [&told](bool ok) { told.gift = ok; });
        for (int i = 0; i < 2; ++i) {
            extras.claimBonus(a, 1, 2500, 0, [&told](std::optional<int64_t> paid) {
                told.bonuses.push_back(paid);
            });
        }
        profiles.rename(b, "Yeni Adım", [&told](std::optional<int64_t> renamed) {
            told.renamed = renamed.value_or(0) == 1;
        });
        db.createDeviceAccount("c", [&told](std::optional<Account> made) { told.signedUp = made; });
        db.flush();
    };

    FullDisk::full = true;
    Told refused;
    attempt(refused);
    EXPECT_EQ(refused.gift, false);
    EXPECT_EQ(refused.bonuses, (std::vector<std::optional<int64_t>>{std::nullopt, std::nullopt}));
    EXPECT_EQ(refused.renamed, false);
    ASSERT_TRUE(refused.signedUp.has_value());
    EXPECT_FALSE(refused.signedUp->has_value());
    EXPECT_EQ(db.balance(a), kNewAccountChips) << "the price back";
    EXPECT_FALSE(db.findDeviceAccount("c"));

    FullDisk::full = false;
    Told done;
    attempt(done);
    EXPECT_EQ(done.gift, true);
    EXPECT_EQ(done.bonuses, (std::vector<std::optional<int64_t>>{2500, 0})) << "paid once";
    EXPECT_EQ(done.renamed, true);
    ASSERT_TRUE(done.signedUp.has_value() && done.signedUp->has_value());
    EXPECT_EQ((*done.signedUp)->chips, kNewAccountChips) << "his sign-up chips are in memory";
    EXPECT_EQ(db.balance(a), kNewAccountChips - 500 + 2500);
    const auto totals = db.totals();
    EXPECT_EQ(totals.balances + totals.pots, totals.granted);
}

// A rename and a sign-up that want the same name, in either order: the writer takes them one
// after the other, so one has the name and the other is told it is taken (or numbered).
TEST(QueuedWrites, ARenameRacingASignUpForTheSameNameGivesItToOne) {
    for (const bool renameFirst : {true, false}) {
        SCOPED_TRACE(renameFirst ? "rename first" : "sign-up first");
        Database db(":memory:");
        ProfileStore profiles(db);
        const int64_t a = db.createDeviceAccount("a", name).id;
        std::optional<bool> renamed;
        std::optional<Account> made;
        const std::function<void()> rename = [&] {
            profiles.rename(a, "Zeynep", [&renamed](std::optional<int64_t> ok) {
                renamed = ok.value_or(0) == 1;
            });
        };
        const std::function<void()> signUp = [&] {
            db.createSocialAccount(3000001, "Zeynep",
                                   [&made](std::optional<Account> account) { made = account; });
        };
        std::thread first(renameFirst ? rename : signUp);
        std::thread second(renameFirst ? signUp : rename);
        first.join();
        second.join();
        db.flush();
        ASSERT_TRUE(renamed.has_value() && made.has_value());
        EXPECT_NE(*renamed, made->name == "Zeynep") << "exactly one has it";
        EXPECT_EQ(db.account(a)->name == "Zeynep", *renamed);
    }
}

}  // namespace
}  // namespace okey::server
