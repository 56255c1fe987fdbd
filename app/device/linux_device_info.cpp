/*
 * Gathers what the game reports about a desktop Linux machine and opens web links through
 * xdg-open. The constructor reads the product name, the system's name and the kernel version once
 * and loads or makes the device identifier; the getters then return the kept strings. Sources that
 * cannot be read lead to fallback texts rather than errors, but a lack of random numbers for a new
 * identifier makes construction fail.
 */
#include "app/device/linux_device_info.h"

#include <openssl/rand.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/settings/atomic_file.h"
#include "platform/settings/storage_error.h"

extern char** environ;

namespace okey {

namespace {

constexpr std::size_t kIdentifierBytes = 16;
constexpr mode_t kPrivateFolder = S_IRWXU;
constexpr mode_t kPrivateFile = S_IRUSR | S_IWUSR;

// A file that cannot be opened gives an empty string, which readDeviceModel turns into its
// fallback name.
std::string readFirstLine(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    if (in) std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return line;
}

std::string firstLineOf(std::string text) {
    text = text.substr(0, text.find('\n'));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.pop_back();
    return text;
}

// Either letter case is accepted, but the length must be exactly 32. Any other content, such as a
// shortened line, counts as no identifier, and a new one is made.
bool isIdentifier(const std::string& text) {
    if (text.size() != 2 * kIdentifierBytes) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string randomIdentifier() {
    unsigned char bytes[kIdentifierBytes];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw std::runtime_error("no random numbers for the device identifier");
    std::string hex;
    // Room for two hex digits and the zero that snprintf adds. The padding matters: byte 10 must
    // become "0a", or the text would be too short for isIdentifier at the next start.
    char digits[3];
    for (unsigned char b : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        hex += digits;
    }
    return hex;
}

}  // namespace

// The identifier is the only secret of a guest account, so it is random (nothing on the machine
// lets another program work it out) and kept where only the owner can read it. A file left
// readable by an earlier version is closed to others before it is read.
std::string loadOrMakeDeviceIdentifier(const std::filesystem::path& settingsDir) {
    const std::filesystem::path file = settingsDir / "device-id";
    const FileRead stored = readOwnFile(file, kPrivateFile);
    if (stored.contents) {
        std::string id = firstLineOf(*stored.contents);
        if (isIdentifier(id)) return id;
    }
    std::string id = randomIdentifier();
    // Only StorageError is absorbed. A failure of randomIdentifier happens before the try and
    // reaches the caller.
    try {
        createFolder(settingsDir, kPrivateFolder);
        writeFileAtomically(file, id + "\n", kPrivateFile);
    } catch (const StorageError&) {
        // Still good for this run: the login keeps it with the settings as well.
    }
    return id;
}

namespace {

// When uname fails the result is empty, and the constructor leaves out the part in brackets.
std::string kernelText() {
    utsname u{};
    if (uname(&u) != 0) return {};
    return std::string(u.sysname) + " " + u.release;
}

}  // namespace

std::string readDeviceModel(const std::string& productNameFile) {
    std::string model = readFirstLine(productNameFile);
    // Firmware often leaves placeholder texts in the product name.
    if (model.empty() || model == "To be filled by O.E.M." || model == "System Product Name" ||
        model == "Default string")
        return "Linux PC";
    return model;
}

std::string prettyNameFromOsRelease(const std::string& osReleaseText) {
    std::istringstream in(osReleaseText);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        // The key with its equals sign is 12 characters long. From PRETTY_NAME="My Linux" this
        // leaves the quoted value, and removing the matching pair of quotes gives My Linux; a
        // quote on one side only is kept.
        std::string v = line.substr(12);
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        return v;
    }
    return {};
}

bool isOpenableLink(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
    // The unsigned type matters: where char is signed, UTF-8 bytes from 0x80 up would be negative
    // and fail the test meant for control characters and spaces.
    for (unsigned char c : url)
        if (c < 0x21 || c == 0x7f) return false;
    return true;
}

LinuxDeviceInfo::LinuxDeviceInfo(std::string settingsDir, std::function<ScreenSize()> screenSize,
                                 std::function<void()> quit)
    : m_screenSize(std::move(screenSize)), m_quit(std::move(quit)) {
    m_deviceModel = readDeviceModel("/sys/class/dmi/id/product_name");
    std::ifstream osRelease("/etc/os-release");
    std::stringstream text;
    text << osRelease.rdbuf();
    std::string pretty = prettyNameFromOsRelease(text.str());
    if (pretty.empty()) pretty = "Linux";
    std::string kernel = kernelText();
    // Gives for example "My Linux (Linux 6.1.0)".
    m_operatingSystem = kernel.empty() ? pretty : pretty + " (" + kernel + ")";
    m_uniqueDeviceIdentifier = loadOrMakeDeviceIdentifier(settingsDir);
}

std::string LinuxDeviceInfo::applicationVersion() const {
#ifdef OKEY_APP_VERSION
    return OKEY_APP_VERSION;
#else
    return "0.0.0";
#endif
}

bool LinuxDeviceInfo::openLink(const std::string& url) {
    if (!isOpenableLink(url)) return false;
    // The link is one argument of xdg-open; no shell ever sees it.
    std::string program = "xdg-open";
    // argv needs writable char pointers, which a const url cannot give, so it points into local
    // copies. They only have to last until posix_spawnp returns.
    std::string link = url;
    char* argv[] = {program.data(), link.data(), nullptr};
    pid_t pid = 0;
    // Success means that xdg-open was started, not that a page opened; its exit status is dropped.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    // A child that nobody waits for stays behind as a zombie. The wait has a thread of its own so
    // the caller is not held up, and pid is captured by value because this function returns first.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

}  // namespace okey
