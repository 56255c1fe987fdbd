#include "app/device/linux_device_info.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

extern char** environ;

namespace okey {

namespace {

std::string readFirstLine(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    if (in) std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return line;
}

std::string hex64(std::uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// The key that makes the identifier this game's own: another program hashing the same machine id
// gets another value, and the raw machine id never leaves the machine. A build setting, which the
// environment may override.
std::string deviceKey() {
    const char* fromEnvironment = std::getenv("OKEY_DEVICE_KEY");
    return fromEnvironment && *fromEnvironment ? fromEnvironment : "okey.device-id.v1";
}

// HMAC-SHA-256 of the machine id under the game's key, as 32 hex digits.
std::string keyedMachineHash(const std::string& machineId) {
    const std::string key = deviceKey();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(machineId.data()), machineId.size(), digest,
         &length);
    std::string hex;
    char byte[3];
    for (unsigned int i = 0; i < length && hex.size() < 32; ++i) {
        std::snprintf(byte, sizeof byte, "%02x", digest[i]);
        hex += byte;
    }
    return hex;
}

std::string makeDeviceIdentifier(const std::string& settingsDir) {
    std::string machineId = readFirstLine("/etc/machine-id");
    if (machineId.empty()) machineId = readFirstLine("/var/lib/dbus/machine-id");
    if (!machineId.empty()) return keyedMachineHash(machineId);

    // No machine id: a random one, kept in the settings folder so it stays the same.
    std::string file = settingsDir + "/device-id";
    std::string stored = readFirstLine(file);
    if (stored.size() == 32) return stored;
    std::random_device rd;
    std::string id =
        hex64((std::uint64_t(rd()) << 32) | rd()) + hex64((std::uint64_t(rd()) << 32) | rd());
    std::error_code ec;
    std::filesystem::create_directories(settingsDir, ec);
    std::ofstream(file) << id << "\n";
    return id;
}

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
        std::string v = line.substr(12);
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        return v;
    }
    return {};
}

bool isOpenableLink(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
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
    m_operatingSystem = kernel.empty() ? pretty : pretty + " (" + kernel + ")";
    m_uniqueDeviceIdentifier = makeDeviceIdentifier(settingsDir);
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
    std::string link = url;
    char* argv[] = {program.data(), link.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

}  // namespace okey
