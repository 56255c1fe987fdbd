#include <SDL.h>
#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>
#include <cstdlib>
#include <string>

#include "tests/app/node_dump.h"
#include "tests/app/screenshot_pixels.h"
#include "tests/app/table_client.h"
#include "tests/e2e/server_process.h"

// The programs as the packages installed them into the scratch root of the package checks
// (this test is built with their paths there), one against the other.
namespace okey::testing {
namespace {

// The client finds its layout, art and fonts with no hint (its share/okey, the system's fonts),
// reaches the installed server over TLS with that server's own CA, and shows the login screen
// with the guest login the server offers. The server reads the shipped settings as its unit
// makes it: from a file apart from its data.
TEST(InstalledClient, ShowsTheLoginScreenAgainstTheInstalledServer) {
    ::unsetenv("OKEY_ASSETS");
    e2e::ServerProcess server(e2e::ServerProcess::Setup{
        {"--settings", OKEY_PACKAGE_CHECK_DIR "/root/etc/okey-server/settings.json"},
        "package",
        {},
        [] { return ::testing::Test::HasFailure(); }});
    TableClient client(server, "package");
    ASSERT_TRUE(client.waitUntil("the guest login button",
                                 [&] { return client.shown("LOGINSCREEN/GuestLoginButton"); }));
    const auto title = client.node("LOGINSCREEN/Title");
    const auto tagline = client.node("LOGINSCREEN/Tagline");
    const auto logo = client.node("LOGINSCREEN/Logo");
    ASSERT_TRUE(title && tagline && logo);
    EXPECT_EQ(textOf(*tagline), "Masaya otur, ıstakanı diz!");

    const std::string file = OKEY_PACKAGE_CHECK_DIR "/login.png";
    const auto answer = client.command("screenshot " + file);
    ASSERT_TRUE(answer.contains("ok")) << boost::json::serialize(answer);
    SDL_Surface* shot = loadRgba(file);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->w, 1920);
    EXPECT_GT(lightPixels(shot, *title), 3000);  // "Okey" in the title font
    EXPECT_GT(standOutPixels(shot, *tagline), 300);
    EXPECT_GT(standOutPixels(shot, *logo), 1000);  // the tiles' faces, drawn from the art
    boost::json::object felt{{"world", {-700, -400, 0}}, {"size", {200, 100}}};
    EXPECT_LT(standOutPixels(shot, felt), 20);
    SDL_FreeSurface(shot);
}

}  // namespace
}  // namespace okey::testing
