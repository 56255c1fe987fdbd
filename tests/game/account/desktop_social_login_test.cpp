/*
 * Checks that the desktop social login takes its token from a credential store and has called its
 * callbacks by the time the call returns. The tests fill or empty a MemoryCredentialStore and then
 * go through initialize, logIn and logOut.
 */
#include "account/desktop_social_login.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/settings/memory_credential_store.h"

namespace okey::test {
namespace {

struct Seen {
    int initialised = 0;
    int loginsEnded = 0;
};

TEST(DesktopSocialLogin, WithoutAnAppIdItReportsAFailedStartAndLogsNobodyIn) {
    MemoryCredentialStore credentials;
    // A token is there on purpose: the login must fail for want of an app id, not for want of a
    // token.
    credentials.set(kDesktopSocialTokenKey, "kept");
    DesktopSocialLogin sdk("", credentials);
    Seen seen;
    sdk.initialize([&] { ++seen.initialised; }, {});
    EXPECT_EQ(seen.initialised, 1);
    EXPECT_FALSE(sdk.isInitialized());
    sdk.logIn({"public_profile", "email"}, [&] { ++seen.loginsEnded; });
    EXPECT_EQ(seen.loginsEnded, 1);
    EXPECT_FALSE(sdk.isLoggedIn());
}

TEST(DesktopSocialLogin, LogsInWithTheKeptTokenAndOutAgain) {
    MemoryCredentialStore credentials;
    DesktopSocialLogin sdk("1234", credentials);
    sdk.initialize({}, {});
    ASSERT_TRUE(sdk.isInitialized());

    bool ended = false;
    sdk.logIn({}, [&] { ended = true; });
    EXPECT_TRUE(ended);
    EXPECT_FALSE(sdk.isLoggedIn()) << "no token kept: the login counts as cancelled";

    credentials.set(kDesktopSocialTokenKey, "desk-token");
    // The token was stored after initialize and after a cancelled login, so logIn has to look in
    // the store at each call. Empty callbacks are accepted.
    sdk.logIn({}, {});
    EXPECT_TRUE(sdk.isLoggedIn());
    EXPECT_EQ(sdk.accessToken(), "desk-token");

    sdk.logOut();
    EXPECT_FALSE(sdk.isLoggedIn());
    EXPECT_EQ(sdk.accessToken(), "");
    EXPECT_EQ(credentials.get(kDesktopSocialTokenKey), "desk-token")
        << "logging out leaves the player's kept token alone";
}

TEST(DesktopSocialLogin, InvitationsEndWithAnError) {
    MemoryCredentialStore credentials;
    DesktopSocialLogin sdk("1234", credentials);
    std::string result;
    // result starts out empty, so the check also fails if the callback has not run before
    // appRequest returns.
    sdk.appRequest("Liderler Virel Okeyde yarışıyor!", [&](const std::string& r) { result = r; });
    EXPECT_NE(result.find("error"), std::string::npos);
}

}  // namespace
}  // namespace okey::test
