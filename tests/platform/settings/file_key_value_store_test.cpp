/*
 * Checks that the settings file keeps text exactly, and that failed writes and unreadable content
 * do not cost the player data. Values go in through one store and are read through a new one on
 * the same folder, so the file and not memory is tested. Other tests prepare a broken file or a
 * blocked folder first and then look at both the store's answers and what is left on disk.
 */
#include "platform/settings/file_key_value_store.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/settings/storage_error.h"
#include "tests/platform/settings/temp_folder.h"

namespace okey {
namespace {

using testing::fileNamesIn;
using testing::modeOf;
using testing::readWholeFile;
using testing::TempFolder;

TEST(FileKeyValueStore, ValuesSurviveAReloadUnchanged) {
    TempFolder temp;
    const auto folder = temp.path() / "config" / "okey";  // created on the first write
    // These are texts that a JSON writer has to escape or pass through unchanged. The control
    // entry gives its length of 5, because without it the string would end at the null byte
    // inside.
    const std::pair<std::string, std::string> values[] = {
        {"s_deviceid", "5f2c-99aa"},
        {"123_roomid", "4"},
        {"quotes", R"(say "merhaba" \ ' {"x":1})"},
        {"lines", "first\nsecond\r\n\tthird"},
        {"turkish", "Çağrı Gülşen ıİöÖüÜşŞ"},
        {"emoji", "🎲🀄"},
        {"control", std::string("a\0b\x01\x1F", 5)},
        {"empty", ""},
        {"key with \"quote\"\n", "v"},
    };
    {
        FileKeyValueStore store(folder);
        // Reading before the folder exists is allowed and finds nothing.
        EXPECT_FALSE(store.has("s_deviceid"));
        for (const auto& [key, value] : values) store.set(key, value);
        store.set("gone", "x");
        store.remove("gone");
    }
    FileKeyValueStore reloaded(folder);
    for (const auto& [key, value] : values) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(reloaded.has(key));
        EXPECT_EQ(reloaded.get(key), value);
    }
    // A removed key takes the fallback, while a key holding an empty text still counts as present.
    EXPECT_FALSE(reloaded.has("gone"));
    EXPECT_EQ(reloaded.get("gone", "fallback"), "fallback");
    EXPECT_TRUE(reloaded.has("empty"));
}

TEST(FileKeyValueStore, WritesLeaveOnlyTheSettingsFile) {
    TempFolder temp;
    FileKeyValueStore store(temp.path());
    // Twenty writes go round three keys, so k1 last receives 19, the highest number that leaves 1
    // when divided by 3. Neither the rewrites nor the removal may leave a helper file next to the
    // settings.
    for (int i = 0; i < 20; ++i) store.set("k" + std::to_string(i % 3), std::to_string(i));
    store.remove("k0");
    EXPECT_EQ(fileNamesIn(temp.path()), std::vector<std::string>{"settings.json"});
    EXPECT_EQ(modeOf(temp.path() / "settings.json"), 0600u);
    EXPECT_EQ(FileKeyValueStore(temp.path()).get("k1"), "19");
}

TEST(FileKeyValueStore, AFailedWriteThrowsAndChangesNothing) {
    TempFolder temp;
    // The settings folder is a plain file, so nothing can be written under it.
    const auto blocked = temp.path() / "blocked";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // store looks at the path.
    std::ofstream(blocked) << "not a folder";
    FileKeyValueStore store(blocked);
    EXPECT_THROW(store.set("s_deviceid", "abc"), StorageError);
    // The value must not linger in memory after the failed write, or the store would show a
    // setting that is gone after a restart.
    EXPECT_FALSE(store.has("s_deviceid"));
    EXPECT_EQ(readWholeFile(blocked), "not a folder");
}

// The text breaks off in the middle of an object. The store starts empty, keeps the old bytes
// under another name, and can write a new file in the usual place.
TEST(FileKeyValueStore, ADamagedFileIsSetAsideNotLost) {
    TempFolder temp;
    std::ofstream(temp.path() / "settings.json") << R"({"s_deviceid": "abc", )";
    FileKeyValueStore store(temp.path());
    EXPECT_FALSE(store.has("s_deviceid"));
    EXPECT_EQ(readWholeFile(temp.path() / "settings.json.damaged"), R"({"s_deviceid": "abc", )");
    store.set("s_deviceid", "new");
    EXPECT_EQ(FileKeyValueStore(temp.path()).get("s_deviceid"), "new");
}

// The file is valid JSON, but a number is not a text value, so the key is reported as missing and
// not converted.
TEST(FileKeyValueStore, NonTextValuesMakeTheFileDamaged) {
    TempFolder temp;
    std::ofstream(temp.path() / "settings.json") << R"({"a": 1})";
    EXPECT_FALSE(FileKeyValueStore(temp.path()).has("a"));
}

}  // namespace
}  // namespace okey
