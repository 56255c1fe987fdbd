/*
 * Answers questions about the device from what the browser offers, and opens links in a new tab.
 * The constructor reads the texts once and settles the identifier: a well-formed stored one is
 * reused, otherwise a random one is made and stored if possible.
 */
#include "app/web/browser_device_info.h"

#include <emscripten/emscripten.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "platform/settings/storage_error.h"
#include "platform/web/browser_storage.h"

// 0 the user agent, 1 the platform, 2 sixteen bytes of the browser's cryptographic generator as
// hex. (No comments inside an EM_JS body: it becomes one line of script.)
// clang-format off
EM_JS(char*, okey_browser_text, (int which), {
    var text = "";
    if (which == 0) text = navigator.userAgent || "";
    if (which == 1) text = navigator.platform || "";
    if (which == 2) {
        var bytes = new Uint8Array(16);
        crypto.getRandomValues(bytes);
        // Each byte becomes two digits, 10 giving "0a" and 200 giving "c8", so sixteen bytes
        // always make the 32 characters that isIdentifier() asks for.
        text = Array
                   .from(
                       bytes, function(b) { return (b < 16 ? "0" : "") + b.toString(16); })
                   .join("");
    }
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
// clang-format on

// clang-format off
EM_JS(void, okey_open_link, (const char* url),
      { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); });

namespace okey {

namespace {

// Changing this key would give every returning browser a new identifier.
constexpr const char* kDeviceIdentifierKey = "device-id";

std::string browserText(int which) {
    // The script allocates the text with malloc, so this side has to release it with free.
    std::unique_ptr<char, decltype(&std::free)> text(okey_browser_text(which), &std::free);
    return text ? std::string(text.get()) : std::string();
}

bool isIdentifier(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

BrowserDeviceInfo::BrowserDeviceInfo(std::function<ScreenSize()> screenSize)
    : m_screenSize(std::move(screenSize)) {
    BrowserCredentialStore secrets;
    m_deviceModel = browserText(0);
    m_operatingSystem = browserText(1);
    // A stored value of the wrong form is treated like a missing one and overwritten below.
    if (auto stored = secrets.get(kDeviceIdentifierKey); stored && isIdentifier(*stored)) {
        m_uniqueDeviceIdentifier = *stored;
        return;
    }
    m_uniqueDeviceIdentifier = browserText(2);
    if (!isIdentifier(m_uniqueDeviceIdentifier))
        throw std::runtime_error("no random numbers for the device identifier");
    try {
        // The member is already set by now, so a failed write still leaves an identifier for this
        // visit.
        secrets.set(kDeviceIdentifierKey, m_uniqueDeviceIdentifier);
    } catch (const StorageError&) {
        // Storage switched off: a new guest at every visit, as on a desktop that cannot write.
    }
}

std::string BrowserDeviceInfo::applicationVersion() const {
#ifdef OKEY_APP_VERSION
    return OKEY_APP_VERSION;
#else
    return "0";
#endif
}

// Accepts only web addresses, with the scheme in lower case, and refuses spaces and control
// characters anywhere in them. True means the address was handed to the browser, not that a tab
// opened.
bool BrowserDeviceInfo::openLink(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
    // Unsigned matters: as negative chars, the bytes of non-ASCII letters would fall below 0x21
    // and be refused.
    for (unsigned char c : url)
        if (c < 0x21 || c == 0x7f) return false;
    okey_open_link(url.c_str());
    return true;
}

}  // namespace okey
