/*
 * Drives the built client as a child process through one-line text commands, each answered with a
 * JSON object. Tests send a command with answer(), check it with isOk(), and read the result back
 * from a "dump" reply or from a screenshot on disk. The fixture starts a new client on the
 * placeholder login screen for each of its tests; the plain tests further down start their own
 * with other arguments. Within a test the commands share one running client, so focus, typed text
 * and the status line carry over from step to step.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <chrono>
#include <filesystem>

#include "client_process.h"
#include "tests/app/screenshot_pixels.h"

namespace okey::testing {
namespace {

// Failures are recorded with EXPECT, so the test carries on: no answer, broken JSON and a reply
// that is not an object all come back as an empty object, which isOk() rejects. A caller that goes
// straight to at("node") gets an exception from it instead.
boost::json::object answer(ClientProcess& c, const std::string& line) {
    std::string reply = c.command(line);
    EXPECT_FALSE(reply.empty()) << "no answer to: " << line;
    boost::system::error_code ec;
    auto v = boost::json::parse(reply, ec);
    EXPECT_FALSE(ec) << reply;
    return ec || !v.is_object() ? boost::json::object{} : v.as_object();
}

// contains() has to come first because at() throws on a missing key. Only a JSON true counts:
// {"ok": 1} is no success.
bool isOk(const boost::json::object& o) {
    return o.contains("ok") && o.at("ok") == true;
}

// A missing node or text becomes a readable string, so a failed EXPECT_EQ shows which of the two
// was absent.
std::string nodeText(ClientProcess& c, const std::string& path) {
    auto o = answer(c, "dump " + path);
    if (!isOk(o)) return "<" + path + " not found>";
    const auto& node = o.at("node").as_object();
    return node.contains("text") ? std::string(node.at("text").as_string()) : "<no text>";
}

// An asset folder without a layout: the client shows its placeholder login screen, whose guest
// button and name field work without the game behind them.
class ClientAutomation : public ::testing::Test {
  protected:
    ClientAutomation()
        : settings(freshTempDir("okey_client_test")),
          client({"--headless", "--automation", "--settings-dir", settings},
                 {"OKEY_ASSETS=" + settings}) {}
    // Must stay declared before `client`: members are initialised in declaration order, and the
    // client's arguments are built from this path.
    std::string settings;
    ClientProcess client;
};

TEST_F(ClientAutomation, ClickReachesTheButtonAndItsEffectShowsInTheDump) {
    // Read before the click, so the test shows that the click changed the text and not that it was
    // there already.
    std::string before = nodeText(client, "Status");
    auto click = answer(client, "click ButtonGuest");
    ASSERT_TRUE(isOk(click)) << boost::json::serialize(click);
    EXPECT_EQ(click.at("hit"), "Canvas/LOGINSCREEN/ButtonGuest");
    EXPECT_NE(nodeText(client, "Status"), before);
    EXPECT_EQ(nodeText(client, "Status"), "Misafir olarak giriliyor…");

    auto whole = answer(client, "dump");
    ASSERT_TRUE(isOk(whole));
    const auto& root = whole.at("node").as_object();
    for (const char* key : {"name", "active", "activeInHierarchy", "local", "world", "size",
                            "scale", "rotation", "alpha", "interactable", "childCount", "children"})
        EXPECT_TRUE(root.contains(key)) << key;
    EXPECT_EQ(root.at("childCount").as_int64(),
              static_cast<std::int64_t>(root.at("children").as_array().size()));
    auto button = answer(client, "dump LOGINSCREEN/ButtonGuest").at("node").as_object();
    EXPECT_TRUE(button.contains("color") && button.contains("fill"));
    EXPECT_EQ(button.at("world").as_array().size(), 3u);
}

TEST_F(ClientAutomation, TypingGoesIntoTheFocusedField) {
    // Has to run before the first click, while no field has the focus.
    EXPECT_TRUE(answer(client, "type early").contains("error"));  // nothing focused yet
    ASSERT_TRUE(isOk(answer(client, "click InputName")));
    ASSERT_TRUE(isOk(answer(client, "type Çağrı İşçi")));
    ASSERT_TRUE(isOk(answer(client, "key Return")));
    EXPECT_EQ(nodeText(client, "InputName/Text"), "Çağrı İşçi");
    // Rich-text tags typed by a person stay literal text.
    ASSERT_TRUE(isOk(answer(client, "click InputName")));
    ASSERT_TRUE(isOk(answer(client, "type <b>")));
    // The second typing is added to the first: clicking the field again keeps its text.
    EXPECT_EQ(nodeText(client, "InputName/Text"), "Çağrı İşçi<b>");
}

TEST_F(ClientAutomation, BadCommandsAnswerAnErrorAndChangeNothing) {
    auto before = answer(client, "dump");
    for (const char* bad :
         {"explode", "click", "click NoSuchNode", "click Text", "dump LOGINSCREEN/Text[9]",
          "drag ButtonGuest", "move 1", "key Spaceship", "wait later", "release",
          "screenshot /no/such/dir/a.png", "click \"unclosed"}) {
        auto o = answer(client, bad);
        EXPECT_TRUE(o.contains("error")) << bad << " -> " << boost::json::serialize(o);
        EXPECT_FALSE(o.contains("ok")) << bad;
    }
    // Comparing the whole tree also catches a command that did part of its work before it failed.
    EXPECT_EQ(answer(client, "dump"), before);
    EXPECT_TRUE(isOk(answer(client, "quit")));
    EXPECT_EQ(client.wait(), 0);
}

TEST_F(ClientAutomation, WaitAndDragTakeFramesThenAnswer) {
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(isOk(answer(client, "wait 0.3")));
    // Only a lower bound is checked, since a slow machine may take longer.
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.3);
    auto drag = answer(client, "drag ButtonGuest -700 -400");
    ASSERT_TRUE(isOk(drag));
    // For a drag, "hit" names what lies under the release point, not the node where it began.
    EXPECT_EQ(drag.at("hit"), "Canvas/LOGINSCREEN/Felt");
    // The drag began on the button but ended elsewhere: no click.
    EXPECT_EQ(nodeText(client, "Status"), "Giriş yapılıyor…");
    EXPECT_TRUE(isOk(answer(client, "drag ButtonGuest InputName")));
}

// The label's area holds pixels of the label's colour; the felt around it has none.
TEST_F(ClientAutomation, ScreenshotShowsTheTurkishStatusLine) {
    std::string file = settings + "/shot.png";
    auto status = answer(client, "dump Status").at("node").as_object();
    ASSERT_TRUE(isOk(answer(client, "screenshot " + file)));
    SDL_Surface* shot = loadRgba(file);
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    ASSERT_EQ(shot->w, 1920);
    ASSERT_EQ(shot->h, 1080);
    EXPECT_GT(lightPixels(shot, status), 1000);  // "Giriş yapılıyor…" at 44 units
    // Built by hand with the "world" and "size" keys of a dumped node, so the same pixel counter
    // can look at a place that has no node of its own.
    boost::json::object corner{{"world", {-800, -460, 0}}, {"size", {200, 100}}};
    EXPECT_EQ(lightPixels(shot, corner), 0);  // bare felt
    SDL_FreeSurface(shot);
}

// The installed layout with the game behind it; no server answers on port 1, so nothing logs in
// and the login screen stays as authored under whatever the game shows about the lost link.
TEST(ClientLayout, LoadsTheRealLoginScreen) {
    std::string dir = freshTempDir("okey_client_layout");
    ClientProcess c({"--headless", "--automation", "--settings-dir", dir, "--port", "1"},
                    {"OKEY_ASSETS=" OKEY_SOURCE_DIR "/assets"});
    auto login = answer(c, "dump LOGINSCREEN");
    ASSERT_TRUE(isOk(login)) << boost::json::serialize(login);
    EXPECT_TRUE(login.at("node").as_object().at("activeInHierarchy").as_bool());
    auto guest = answer(c, "dump LOGINSCREEN/GuestLoginButton");
    ASSERT_TRUE(isOk(guest));
    // Hidden until the game offers it: a click at its place reaches what lies on top there.
    EXPECT_FALSE(guest.at("node").as_object().at("active").as_bool());
    auto click = answer(c, "click LOGINSCREEN/GuestLoginButton");
    // The click succeeds although the named button is inactive; "hit" tells what really received
    // it.
    ASSERT_TRUE(isOk(click));
    EXPECT_NE(click.at("hit"), "Canvas/LOGINSCREEN/GuestLoginButton");

    auto tagline = answer(c, "dump LOGINSCREEN/Tagline").at("node").as_object();
    EXPECT_EQ(tagline.at("text"), "Masaya otur, ıstakanı diz!");
    std::string file = dir + "/login.png";
    ASSERT_TRUE(isOk(answer(c, "screenshot " + file)));
    SDL_Surface* shot = loadRgba(file);
    ASSERT_NE(shot, nullptr);
    EXPECT_GT(standOutPixels(shot, tagline), 300);
    boost::json::object felt{{"world", {-700, -400, 0}}, {"size", {200, 100}}};
    // A few stray pixels are allowed here, unlike on the placeholder's felt, where the count must
    // be 0.
    EXPECT_LT(standOutPixels(shot, felt), 20);
    SDL_FreeSurface(shot);
}

TEST(ClientProgram, ScreenshotAfterATimeThenExit) {
    std::string dir = freshTempDir("okey_client_shot");
    std::string file = dir + "/after.png";
    ClientProcess c({"--headless", "--screenshot", file, "--after", "0.2", "--settings-dir", dir},
                    {"OKEY_ASSETS=" + dir});
    // Without automation the client ends by itself; waiting for that first means the picture is
    // complete when it is loaded.
    EXPECT_EQ(c.wait(), 0);
    SDL_Surface* s = IMG_Load(file.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 1920);
    SDL_FreeSurface(s);
}

TEST(ClientProgram, RefusesABadFlagWithExitCode2) {
    // An unknown flag, a port that is no number, and "--after" without the "--screenshot" it
    // accompanies in the test above.
    for (std::vector<std::string> args :
         {std::vector<std::string>{"--frobnicate"}, {"--port", "http"}, {"--after", "1"}}) {
        ClientProcess c(args);
        EXPECT_EQ(c.wait(), 2) << args[0];
    }
}

}  // namespace
}  // namespace okey::testing
