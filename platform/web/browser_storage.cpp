/*
 * Bridges C++ to the browser's localStorage through three JavaScript functions, which the class
 * methods call with the prefixed key. Text crosses as zero-terminated UTF-8. JavaScript exceptions
 * are caught on their own side: a read then looks like a missing key, a refused write comes back
 * as 0 and becomes a StorageError, and a refused removal passes silently.
 */
#include "platform/web/browser_storage.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <memory>

#include "platform/settings/storage_error.h"

// Storage may be switched off (a privacy setting): then nothing is stored and reads find nothing.
// clang-format off
EM_JS(char*, okey_storage_get, (const char* name), {
    var value = null;
    try {
        value = window.localStorage.getItem(UTF8ToString(name));
    } catch (e) {
        value = null;
    }
    if (value === null) return 0;
    var size = lengthBytesUTF8(value) + 1;
    var text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
});
// clang-format on

// clang-format off
EM_JS(int, okey_storage_set, (const char* name, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(name), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// clang-format off
EM_JS(void, okey_storage_remove, (const char* name), {
    try {
        window.localStorage.removeItem(UTF8ToString(name));
    } catch (e) {
    }
});
// clang-format on

namespace okey {

std::optional<std::string> BrowserStorage::get(std::string_view key) const {
    // The text was allocated with _malloc, so std::free must release it. A stored empty string
    // still comes back as a one-byte buffer, which keeps it distinct from a missing key.
    std::unique_ptr<char, decltype(&std::free)> value(okey_storage_get(name(key).c_str()),
                                                      &std::free);
    if (!value) return std::nullopt;
    return std::string(value.get());
}

void BrowserStorage::set(std::string_view key, std::string_view value) {
    if (!okey_storage_set(name(key).c_str(), std::string(value).c_str()))
        throw StorageError("the browser did not keep " + std::string(key) +
                           " (its storage is full or switched off)");
}

void BrowserStorage::remove(std::string_view key) {
    okey_storage_remove(name(key).c_str());
}

}  // namespace okey
