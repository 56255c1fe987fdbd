#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "client_process.h"
#include "tests/e2e/server_process.h"

// The real client against the real server over TLS on loopback: from the login screen to the
// lobby, with a guest account and with the social login the play script sets up.
namespace okey::testing {
namespace {

namespace json = boost::json;

using e2e::ServerProcess;

ServerProcess::Setup serverSetup(const std::string& name, std::string settingsJson = {}) {
    return {{"--bot-delay", "0", "--bot-pace", "0"}, name, std::move(settingsJson), [] {
                return ::testing::Test::HasFailure();
            }};
}

json::object dumped(ClientProcess& client, const std::string& path) {
    boost::system::error_code ec;
    json::value reply = json::parse(client.command("dump " + path), ec);
    if (ec || !reply.is_object() || !reply.as_object().contains("node")) return {};
    return reply.as_object().at("node").as_object();
}

bool activeInHierarchy(const json::object& node) {
    return node.contains("activeInHierarchy") && node.at("activeInHierarchy") == true;
}

// Asks again until `ready` holds for the node at `path`; the last dump. Each look is a dump the
// client answers in its next frame; the wait ends early, with a failure, when the client has
// ended.
json::object waitFor(ClientProcess& client, const std::string& path,
                     const std::function<bool(const json::object&)>& ready) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(e2e::kPatienceSeconds);
    json::object node = dumped(client, path);
    while (!ready(node)) {
        if (!client.running()) {
            ADD_FAILURE() << "the client ended (exit code " << client.exitCode()
                          << ") while waiting for " << path;
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "gave up waiting for " << path;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        node = dumped(client, path);
    }
    return node;
}

// The profile's name label, the second child of ProfileObject as the controller binds it.
std::string profileName(const json::object& profile) {
    if (!profile.contains("children") || profile.at("children").as_array().size() < 2) return {};
    const auto& label = profile.at("children").as_array()[1].as_object();
    return label.contains("text") ? std::string(label.at("text").as_string()) : std::string();
}

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class LoginToLobby : public ::testing::Test {
  protected:
    LoginToLobby() : m_clientDir(freshTempDir("okey_login_e2e_client")) {}
    ~LoginToLobby() override {
        std::error_code ec;
        std::filesystem::remove_all(m_clientDir, ec);
    }

    std::vector<std::string> clientArgs(const ServerProcess& server) const {
        return {"--headless",     "--automation",
                "--host",         "localhost",
                "--port",         std::to_string(server.port()),
                "--ca-file",      server.caFile().string(),
                "--settings-dir", m_clientDir};
    }

    // Clicks the login button once the server has let it show, and returns the lobby's profile
    // view once the lobby shows with a name in it.
    json::object logInWith(ClientProcess& client, const std::string& button) {
        json::object shown = waitFor(client, "LOGINSCREEN/" + button, activeInHierarchy);
        EXPECT_TRUE(activeInHierarchy(shown)) << button << " never showed";
        const std::string click = client.command("click " + button);
        EXPECT_NE(click.find("\"hit\":\"Canvas/LOGINSCREEN/" + button + "\""), std::string::npos)
            << click;
        EXPECT_TRUE(activeInHierarchy(waitFor(client, "LOBBYSCREEN", activeInHierarchy)));
        return waitFor(client, "LOBBYSCREEN/ProfileObject",
                       [](const json::object& p) { return !profileName(p).empty(); });
    }

    std::string m_clientDir;
};

TEST_F(LoginToLobby, GuestLandsInTheLobbyWithItsName) {
    ServerProcess server(serverSetup("login-guest"));
    ClientProcess client(clientArgs(server));

    json::object profile = logInWith(client, "GuestLoginButton");
    EXPECT_TRUE(activeInHierarchy(profile));
    EXPECT_FALSE(profileName(profile).empty()) << json::serialize(profile);
    // No social application configured: no social button to offer.
    EXPECT_FALSE(activeInHierarchy(dumped(client, "LOGINSCREEN/FBLoginButton")));

    client.send("quit");
    EXPECT_EQ(client.wait(), 0);
}

TEST_F(LoginToLobby, SocialTokenFromTheEnvironmentLogsInAndStaysOutOfTheSettings) {
    const std::string socialToken = "c0ffee0123456789c0ffee0123456789";
    const std::string pictureToken = "feed0123456789feed0123456789feed";
    ServerProcess server(serverSetup(
        "login-social", R"({"picture_token":")" + pictureToken + R"(","social_tokens":{")" +
                            socialToken + R"(":{"id":3000042,"name":"Ayşe Yılmaz"}}})"));
    ClientProcess client(clientArgs(server),
                         {"OKEY_SOCIAL_APP_ID=local", "OKEY_SOCIAL_TOKEN=" + socialToken,
                          "OKEY_GRAPH_TOKEN=" + pictureToken});

    EXPECT_EQ(profileName(logInWith(client, "FBLoginButton")), "Ayşe Yılmaz");
    client.send("quit");
    EXPECT_EQ(client.wait(), 0);

    // The secrets went to the credential store beside the settings, never into them.
    const std::string settings = fileText(m_clientDir + "/settings.json");
    EXPECT_FALSE(settings.empty());
    EXPECT_EQ(settings.find(socialToken), std::string::npos);
    EXPECT_EQ(settings.find(pictureToken), std::string::npos);
    EXPECT_NE(fileText(m_clientDir + "/credentials/credentials").find(socialToken),
              std::string::npos);
}

TEST_F(LoginToLobby, ServerCertificateFromAnotherAuthorityIsRefused) {
    ServerProcess server(serverSetup("login-refused"));
    // The CA of another server: the link must not open, and the player is told so.
    ServerProcess other(serverSetup("login-other"));
    std::vector<std::string> args = clientArgs(server);
    args[7] = other.caFile().string();
    ClientProcess client(args);

    EXPECT_TRUE(activeInHierarchy(waitFor(client, "DisconPanel", activeInHierarchy)));
    EXPECT_FALSE(activeInHierarchy(dumped(client, "LOGINSCREEN/GuestLoginButton")));
    client.send("quit");
    EXPECT_EQ(client.wait(), 0);
}

}  // namespace
}  // namespace okey::testing
