/*
 * Answers two kinds of request: one returns JSON with the address of an avatar, the other returns
 * the avatar's PNG. The address carries the size and token that the second request needs, so a
 * client can follow it as it stands. Encoded pictures are kept in a bounded map under a mutex,
 * shared by the threads that serve requests.
 */
#include "server/picture/picture_service.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <boost/json.hpp>
#include <charconv>

#include "server/picture/png.h"

namespace okey::server {
namespace {

// Splits at '&' and the first '='. Parts without '=' are dropped, a repeated key keeps its last
// value, and nothing is percent-decoded.
std::map<std::string, std::string> queryOf(std::string_view query) {
    std::map<std::string, std::string> values;
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view part = query.substr(0, amp);
        const size_t eq = part.find('=');
        if (eq != std::string_view::npos) {
            values[std::string(part.substr(0, eq))] = std::string(part.substr(eq + 1));
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return values;
}

// The whole text must be digits. On false, `value` may already have changed: "12x" stores 12
// before the check of `end` fails.
bool parseNumber(std::string_view text, uint64_t& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size() && !text.empty();
}

int pictureSize(const std::map<std::string, std::string>& query, const char* key) {
    uint64_t size = 74;
    auto it = query.find(key);
    // The default is set again because a failed parse can leave a partial number in `size`.
    if (it != query.end() && !parseNumber(it->second, size)) size = 74;
    // Clamped while still 64 bits wide, so a huge number becomes 512 instead of wrapping in the
    // cast to int.
    return static_cast<int>(std::clamp<uint64_t>(size, 16, 512));
}

// Compared in constant time, so the token cannot be guessed a character at a time.
bool sameToken(const std::string& given, const std::string& expected) {
    // The sizes must match first, since the comparison reads given.size() bytes from both strings.
    // An empty expected token matches nothing.
    return !expected.empty() && given.size() == expected.size() &&
           CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

HttpReply error(int status, const char* message) {
    return {status, "application/json",
            boost::json::serialize(
                boost::json::object{{"error", boost::json::object{{"message", message}}}})};
}

}  // namespace

HttpReply PictureService::serve(std::string_view target, std::string_view origin) {
    const size_t q = target.find('?');
    const std::string_view path = target.substr(0, q);
    const auto query = queryOf(q == std::string_view::npos ? "" : target.substr(q + 1));
    auto token = query.find("access_token");
    const bool allowed = token != query.end() && sameToken(token->second, m_token);
    uint64_t uid = 0;
    if (path.starts_with("/avatar/") && path.ends_with(".png")) {
        // 12 is the length of "/avatar/" plus ".png": "/avatar/7.png" has 13 characters, which
        // leaves one, "7". A bad number gets 404 before the token is looked at.
        if (!parseNumber(path.substr(8, path.size() - 12), uid)) return error(404, "not found");
        if (!allowed) return error(401, "Invalid OAuth access token.");
        return {200, "image/png", *avatar(uid, pictureSize(query, "size"))};
    }
    // More than 9 characters means at least one between the leading '/' and "/picture";
    // "/7/picture" has 10 and yields "7".
    if (path.size() > 9 && path.ends_with("/picture") && path.front() == '/') {
        if (!parseNumber(path.substr(1, path.size() - 9), uid)) return error(404, "not found");
        if (!allowed) return error(401, "Invalid OAuth access token.");
        const int size = pictureSize(query, "width");
        std::string url = std::string(origin) + "/avatar/" + std::to_string(uid) +
                          ".png?size=" + std::to_string(size) + "&access_token=" + m_token;
        return {
            200, "application/json",
            boost::json::serialize(boost::json::object{
                {"data", boost::json::object{{"url", url}, {"width", size}, {"height", size}}}})};
    }
    return error(404, "not found");
}

std::shared_ptr<const std::string> PictureService::avatar(uint64_t uid, int size) {
    const auto key = std::make_pair(uid, size);
    {
        std::lock_guard lock(m_mutex);
        if (auto it = m_kept.find(key); it != m_kept.end()) return it->second;
    }
    // Encoded outside the lock: two first requests for one picture may both encode it.
    auto png = std::make_shared<const std::string>(avatarPng(uid, size));
    std::lock_guard lock(m_mutex);
    // Counts encodings, not kept pictures, so two threads that raced for one picture add two.
    ++m_encoded;
    // Only the thread whose insert succeeds records the key, so the map and the order list hold
    // the same keys. The oldest insertion goes first, however often it was asked for; callers
    // still holding that picture keep it through their shared_ptr.
    if (m_kept.emplace(key, png).second) {
        m_keptOrder.push_back(key);
        if (m_keptOrder.size() > kKept) {
            m_kept.erase(m_keptOrder.front());
            m_keptOrder.pop_front();
        }
    }
    return png;
}

size_t PictureService::encoded() const {
    std::lock_guard lock(m_mutex);
    return m_encoded;
}

}  // namespace okey::server
