#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/run_until.h"
#include "tests/e2e/server_process.h"
#include "tests/e2e/wss_test_client.h"

// The real server over TLS: a staff member reads a complaint, looks the player up, mutes him and
// bans him; a player who is not staff gets nothing for the same requests; the daily bonus and
// an advert are paid once each.
namespace okey::e2e {
namespace {

namespace json = boost::json;

// One connection and every frame it received.
class Recorder {
  public:
    // Both handlers keep `this`, so a Recorder must stay at one address and must exist as long as
    // the io is turned. The frame handler is set before start so that the first frame is not lost.
    Recorder(net::io_context& io, net::ssl::context& tls, uint16_t port)
        : m_link(std::make_shared<WssTestClient>(io, tls, port)) {
        m_link->onFrame([this](const json::object& o) { frames.push_back(o); });
        m_link->start([this] { connected = true; });
    }
    ~Recorder() { m_link->close(); }

    void send(const std::string& frame) { m_link->send(frame); }
    bool closed() const { return m_link->closed(); }

    // The first frame from `from` with `key` (and "com" = `code`), or nullptr.
    const json::object* find(const char* key, size_t from = 0, const char* code = nullptr) const {
        for (size_t i = from; i < frames.size(); ++i) {
            if (!frames[i].contains(key)) continue;
            // The value is compared as a JSON string: a frame holding the number 1 does not match
            // the code "1".
            if (code && frames[i].at(key) != code) continue;
            // Points into the vector, which may move its elements when a frame is added. Use the
            // result before the io is turned again, which means before the next ask or runUntil.
            return &frames[i];
        }
        return nullptr;
    }
    size_t count(const char* key, size_t from = 0, const char* code = nullptr) const {
        size_t n = 0;
        for (size_t i = from; i < frames.size(); ++i) {
            if (frames[i].contains(key) && (!code || frames[i].at(key) == code)) ++n;
        }
        return n;
    }

    std::vector<json::object> frames;
    bool connected = false;

  private:
    std::shared_ptr<WssTestClient> m_link;
};

class StaffOverTls : public ::testing::Test {
  protected:
    StaffOverTls()
        : server(ServerProcess::Setup{
              {"--bot-delay", "3600"},
              "staff",
              R"({"social_tokens": {"tok-staff": {"id": 3000100, "name": "Sefa"}},
                  "staff_social": [3000100], "advert_seconds": 0.5})",
              [] { return ::testing::Test::HasFailure(); }}),
          tls(clientTls(server.caFile().string())) {}

    // Hides the free function of the same name, hence the qualified call; it ties the wait to this
    // fixture's io and server.
    bool runUntil(const std::function<bool()>& done) { return e2e::runUntil(io, server, done); }

    // A logged-in connection: the player id of its login reply.
    std::unique_ptr<Recorder> logIn(const std::string& frame, int64_t& pid) {
        // Held by pointer because the Recorder's handlers keep its address, which a move would
        // change.
        auto c = std::make_unique<Recorder>(io, tls, server.port());
        EXPECT_TRUE(runUntil([&] { return c->connected; }));
        c->send(frame);
        // A banned player gets "bantype" and no "name", so either one ends the wait; the id then
        // stays 0. The checks are non-fatal because a fatal one cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(runUntil([&] { return c->find("name") || c->find("bantype"); }));
        pid = c->find("name") ? asNumber(c->find("name")->at("pid")) : 0;
        return c;
    }
    std::unique_ptr<Recorder> device(const std::string& id, int64_t& pid) {
        // The second literal needs the delimiter x: its text contains a closing parenthesis
        // followed by a quote, which would end a plain raw string. The id is pasted in unescaped,
        // so it must hold no quotes or backslashes.
        return logIn(R"({"dev": ")" + id + R"x(", "chz": "test (OS)"})x", pid);
    }

    // Sends the frames and waits for a frame with `key` after them.
    const json::object* ask(Recorder& c, std::initializer_list<std::string> frames, const char* key,
                            const char* code = nullptr) {
        // Taken before sending, so an older frame with the same key is not mistaken for the
        // answer. When the wait fails, the search below finds nothing and the caller gets nullptr.
        const size_t from = c.frames.size();
        for (const auto& f : frames) c.send(f);
        runUntil([&] { return c.find(key, from, code) != nullptr; });
        return c.find(key, from, code);
    }

    // Members are built in this order. The server comes first because its constructor returns once
    // it listens, and tls then loads ca.pem from its data folder.
    ServerProcess server;
    net::io_context io;
    net::ssl::context tls;
};

TEST_F(StaffOverTls, AStaffMemberReadsAComplaintMutesAndBansWhileNobodyElseGetsAnything) {
    int64_t staffId = 0, reporterId = 0, playerId = 0;
    auto staff = logIn(R"x({"token": "tok-staff","uniq": "dev-s", "chz": "test (OS)", "plat": 1})x",
                       staffId);
    auto reporter = device("dev-reporter", reporterId);
    auto player = device("dev-player", playerId);
    ASSERT_TRUE(runUntil([&] { return staff->find("com", 0, "adm") != nullptr; }));
    EXPECT_FALSE(reporter->find("com", 0, "adm"));
    const std::string p = std::to_string(playerId);

    // The reporter complains about the player from his profile.
    ASSERT_TRUE(ask(*reporter, {R"({"ps":)" + p + "}"}, "ps"));
    // The frame names nobody: the complaint lands on the player whose profile was asked for just
    // before, as the check of "target" below shows.
    reporter->send(R"({"report":"küfürlü konuşuyor"})");

    // Everything the panel sends, by hand from a player who is not staff: no answer, a log line.
    const size_t before = player->frames.size();
    for (const std::string& f :
         {std::string(R"({"admin":1})"), std::string(R"({"admin":2})"),
          std::string(R"({"admin": "b" })"), R"({"admin":[0, )" + p + "]}",
          R"({"admin":[7, )" + p + ",1]}", R"({"admin":[3, )" + std::to_string(staffId) + ",9]}"}) {
        player->send(f);
    }
    // The profile request serves as a marker. Requests of one connection are answered in order, so
    // once the profile is here, an answer to an earlier frame would be here too.
    ASSERT_TRUE(ask(*player, {R"(["ping"])", R"({"ps":)" + p + "}"}, "ps"))
        << "the requests before were all handled";
    // Six admin frames and the ping add nothing; the one new frame is the profile.
    EXPECT_EQ(player->frames.size(), before + 1) << "only the profile came back";
    EXPECT_NE(server.log().find("from player " + p + ", who is not staff"), std::string::npos);

    const auto* figures = ask(*staff, {R"({"admin":1})"}, "admin");
    ASSERT_TRUE(figures);
    // The figures arrive as strings. They match what happened above: one complaint, one login by
    // social token and two by device.
    EXPECT_EQ(figures->at("admin").as_array()[0].at("rep"), "1");
    EXPECT_EQ(figures->at("admin").as_array()[0].at("face"), "1");
    EXPECT_EQ(figures->at("admin").as_array()[0].at("dev"), "2");
    const auto* complaints = ask(*staff, {R"({"admin":2})"}, "sikayetler");
    ASSERT_TRUE(complaints);
    const auto& listed = complaints->at("sikayetler").as_array();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].at("mtext"), "küfürlü konuşuyor");
    EXPECT_EQ(asNumber(listed[0].at("target")), playerId);
    const auto* record = ask(*staff, {R"({"admin":[0, )" + p + "]}"}, "userq");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->at("userq").as_array()[0].at("bantype"), "");

    // Muted for a day: his next line reaches nobody, and he is told.
    player->send(R"({"cr":[{ "ucret":100, "gostergeli":0, "seri":0, "dual":0 }]})");
    ASSERT_TRUE(runUntil([&] { return player->find("oyuncu") != nullptr; }));
    // The reporter finds the player's table through the list and joins it, so that he is among
    // those who receive its chat.
    const auto* list = ask(*reporter, {R"(["req"])"}, "gamelist");
    ASSERT_TRUE(list && !list->at("gamelist").as_array().empty());
    const int64_t table = asNumber(list->at("gamelist").as_array()[0].at("gameId"));
    ASSERT_TRUE(ask(*reporter, {R"({"jg":)" + std::to_string(table) + "}"}, "izleyici"));
    // This line must get through before the mute. Otherwise the silence checked later could simply
    // mean that chat never reaches the reporter.
    ASSERT_TRUE(ask(*player, {R"({"chat":"önce"})"}, "chat"));
    ASSERT_TRUE(runUntil([&] { return reporter->find("chat") != nullptr; }));
    const auto* muted = ask(*staff, {R"({"admin":[2, )" + p + ",1]}"}, "userq");
    ASSERT_TRUE(muted);
    EXPECT_EQ(muted->at("userq").as_array()[0].at("bantype"), "0");
    ASSERT_TRUE(runUntil([&] { return player->find("bantype") != nullptr; }));
    const size_t seen = reporter->frames.size();
    // ask looks only at frames after this point, so the "bantype" frame sent by the mute itself
    // does not pass for the answer to the chat line.
    const auto* notice = ask(*player, {R"({"chat":"sonra"})"}, "bantype");
    ASSERT_TRUE(notice) << "each muted line is answered";
    EXPECT_EQ(notice->at("bantype"), "0");
    // The player already has his notice, so the server has dealt with his line. The reporter's own
    // profile request then flushes out whatever was sent to him before it.
    ASSERT_TRUE(ask(*reporter, {R"(["ping"])", R"({"ps":)" + p + "}"}, "ps"));
    EXPECT_EQ(reporter->count("chat", seen), 0u);

    // Banned for a day: out at once, and his next login shows the ban and nothing else.
    ASSERT_TRUE(ask(*staff, {R"({"admin":[3, )" + p + ",1]}"}, "toast"));
    // One frame came with the mute, one answered the muted line, and the third is the ban. "0"
    // stands for a mute and "1" for a ban.
    ASSERT_TRUE(runUntil([&] { return player->count("bantype") == 3; }));
    EXPECT_EQ(player->frames.back().at("bantype"), "1");
    int64_t again = 0;
    auto back = device("dev-player", again);
    EXPECT_EQ(again, 0) << "no login reply";
    ASSERT_TRUE(back->find("bantype"));
    EXPECT_EQ(back->find("bantype")->at("bantype"), "1");
}

TEST_F(StaffOverTls, TheDailyBonusAndAnAdvertArePaidOnceEach) {
    int64_t pid = 0;
    auto player = device("dev-bonus", pid);
    ASSERT_TRUE(runUntil([&] {
        return player->find("com", 0, "bns") != nullptr && player->find("com", 0, "ik") != nullptr;
    }));
    EXPECT_EQ(player->find("com", 0, "bns")->at("total"), "2500");
    EXPECT_EQ(player->find("com", 0, "ik")->at("total"), "1000");

    const size_t from = player->frames.size();
    const auto* paid = ask(*player, {R"(["bonus"])", R"(["bonus"])"}, "score");
    ASSERT_TRUE(paid);
    EXPECT_EQ(paid->at("score").as_array()[0].at("score"), "12500");
    // A closed advert sends nothing: only one watched to the end (["reward"]) pays.
    ASSERT_TRUE(ask(*player, {R"(["ral"])"}, "com", "ral"));
    // Asked for at once and again and again while the advert runs: paid once it has run.
    const auto loaded = std::chrono::steady_clock::now();
    const size_t watching = player->frames.size();
    auto asked = loaded;
    player->send(R"(["reward"])");
    ASSERT_TRUE(runUntil([&] {
        if (player->find("com", watching, "ik")) return true;
        if (std::chrono::steady_clock::now() - asked > std::chrono::milliseconds(50)) {
            asked = std::chrono::steady_clock::now();
            player->send(R"(["reward"])");
        }
        return false;
    }));
    EXPECT_GE(std::chrono::steady_clock::now() - loaded, std::chrono::milliseconds(500))
        << "not before the advert's length";
    const auto* rewarded = player->find("com", watching, "ik");
    EXPECT_EQ(rewarded->at("amount"), "1000");
    const auto* profile = ask(*player, {R"({"ps":)" + std::to_string(pid) + "}"}, "ps");
    ASSERT_TRUE(profile) << "the claims before were all handled";
    EXPECT_EQ(profile->at("ps").at("maxchip"), "13500");
    EXPECT_EQ(player->count("com", from, "bns"), 1u) << "the second claim pays nothing";
    size_t credits = 0;
    for (size_t i = from; i < player->frames.size(); ++i) {
        credits += player->frames[i].contains("amount");
    }
    EXPECT_EQ(credits, 2u);
}

}  // namespace
}  // namespace okey::e2e
