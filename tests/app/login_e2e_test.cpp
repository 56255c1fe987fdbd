#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The real client against the real server over TLS on loopback: from the login screen to the
// lobby, with a guest account and with the social login the play script sets up.
namespace okey::testing {
namespace {

namespace json = boost::json;

// okey-server in `dataDir` on a free port, stopped at the end of the test.
class LocalServer {
  public:
    explicit LocalServer(const std::string& dataDir) {
        std::vector<std::string> args = {
            OKEY_SERVER_EXE, "--port", "0",          "--data-dir", dataDir,
            "--bot-delay",   "0",      "--bot-pace", "0"};
        int out[2];
        if (::pipe(out) != 0) throw std::runtime_error("pipe");
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        m_output = ::fdopen(out[0], "r");
        char line[512];
        while (std::fgets(line, sizeof line, m_output)) {
            const std::string text(line);
            if (text.find("listening on wss://") == std::string::npos) continue;
            m_port = std::stoi(text.substr(text.rfind(':') + 1));
            return;
        }
        throw std::runtime_error("okey-server did not start");
    }
    ~LocalServer() {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        if (m_output) std::fclose(m_output);
    }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    int port() const { return m_port; }

  private:
    pid_t m_pid = -1;
    FILE* m_output = nullptr;
    int m_port = 0;
};

json::object dumped(ClientProcess& client, const std::string& path) {
    boost::system::error_code ec;
    json::value reply = json::parse(client.command("dump " + path), ec);
    if (ec || !reply.is_object() || !reply.as_object().contains("node")) return {};
    return reply.as_object().at("node").as_object();
}

bool activeInHierarchy(const json::object& node) {
    return node.contains("activeInHierarchy") && node.at("activeInHierarchy") == true;
}

// Asks again every tenth of a second until `ready` holds for the node at `path`; the last dump.
json::object waitFor(ClientProcess& client, const std::string& path,
                     const std::function<bool(const json::object&)>& ready, double seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    json::object node = dumped(client, path);
    while (!ready(node) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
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
    LoginToLobby()
        : m_serverDir(freshTempDir("okey_login_e2e_server")),
          m_clientDir(freshTempDir("okey_login_e2e_client")) {}
    ~LoginToLobby() override {
        std::error_code ec;
        std::filesystem::remove_all(m_serverDir, ec);
        std::filesystem::remove_all(m_clientDir, ec);
    }

    std::vector<std::string> clientArgs(int port) const {
        return {"--headless",     "--automation",       "--host",    "localhost",
                "--port",         std::to_string(port), "--ca-file", m_serverDir + "/ca.pem",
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

    std::string m_serverDir;
    std::string m_clientDir;
};

TEST_F(LoginToLobby, GuestLandsInTheLobbyWithItsName) {
    LocalServer server(m_serverDir);
    ClientProcess client(clientArgs(server.port()));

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
    std::ofstream(m_serverDir + "/settings.json")
        << R"({"picture_token":")" << pictureToken << R"(","social_tokens":{")" << socialToken
        << R"(":{"id":3000042,"name":"Ayşe Yılmaz"}}})";
    LocalServer server(m_serverDir);
    ClientProcess client(clientArgs(server.port()),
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
    LocalServer server(m_serverDir);
    // The CA of another server: the link must not open, and the player is told so.
    const std::string otherDir = freshTempDir("okey_login_e2e_other");
    { LocalServer other(otherDir); }
    std::vector<std::string> args = clientArgs(server.port());
    args[7] = otherDir + "/ca.pem";
    ClientProcess client(args);

    EXPECT_TRUE(activeInHierarchy(waitFor(client, "DisconPanel", activeInHierarchy)));
    EXPECT_FALSE(activeInHierarchy(dumped(client, "LOGINSCREEN/GuestLoginButton")));
    client.send("quit");
    EXPECT_EQ(client.wait(), 0);
    std::error_code ec;
    std::filesystem::remove_all(otherDir, ec);
}

}  // namespace
}  // namespace okey::testing
