#include <gtest/gtest.h>

#include "platform/settings/memory_credential_store.h"
#include "platform/settings/memory_key_value_store.h"

namespace okey {
namespace {

// The fakes behave as the real stores do, so logic tests that use them mean something.
TEST(MemoryStores, BehaveLikeTheFileStores) {
    MemoryKeyValueStore settings;
    EXPECT_FALSE(settings.has("s_deviceid"));
    EXPECT_EQ(settings.get("s_deviceid", "none"), "none");
    settings.set("s_deviceid", "");
    EXPECT_TRUE(settings.has("s_deviceid"));
    EXPECT_EQ(settings.get("s_deviceid", "none"), "");
    settings.remove("s_deviceid");
    settings.remove("never-set");
    EXPECT_FALSE(settings.has("s_deviceid"));

    MemoryCredentialStore secrets;
    EXPECT_EQ(secrets.get("s_token"), std::nullopt);
    secrets.set("s_token", "t");
    secrets.set("s_token", "u");
    EXPECT_EQ(secrets.get("s_token"), "u");
    secrets.remove("s_token");
    EXPECT_EQ(secrets.get("s_token"), std::nullopt);
}

}  // namespace
}  // namespace okey
