/*
 * Turns a request target into a file of the web folder, ready to send with its headers.
 * serveWebFile() drives the rest: webFilePath() maps the target to a canonical path inside the
 * root, webContentType() admits it by its extension, and readFile() loads it whole into memory.
 * Each stage answers nothing when it refuses, and the first refusal ends the request. No state is
 * kept between requests, so a file changed on disk is seen by the next one.
 */
#include "server/web/static_files.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace okey::server {

namespace {

// The largest file served: the page's WebAssembly is a few megabytes.
constexpr std::uintmax_t kMaxFileBytes = 64ull << 20;

// The first-character test refuses ".", ".." and hidden files at once. '%' is not in the allowed
// set, so an escaped target such as "/%2e%2e/x" is refused, not decoded; backslashes and colons
// are refused too.
bool isPlainName(std::string_view name) {
    if (name.empty() || name.front() == '.' || name.size() > 100) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// True when `inside` is `folder` or below it; both canonical.
bool isWithin(const std::filesystem::path& inside, const std::filesystem::path& folder) {
    // Compares whole path components, not characters: for the folder /srv/web, the path
    // /srv/web2/a differs at "web2" and is outside, though its text starts the same.
    auto [end, _] = std::mismatch(folder.begin(), folder.end(), inside.begin(), inside.end());
    return end == folder.end();
}

std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // The size is checked before the body is allocated, so an oversized file costs no memory.
    if (ec || size > kMaxFileBytes) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string body(static_cast<std::size_t>(size), '\0');
    in.read(body.data(), static_cast<std::streamsize>(body.size()));
    // A file that became shorter since its size was taken is refused, not sent padded with zero
    // bytes. An empty file passes and gives an empty string, which is not the same as nothing.
    if (in.gcount() != static_cast<std::streamsize>(body.size())) return std::nullopt;
    return body;
}

}  // namespace

std::optional<std::filesystem::path> webFilePath(std::string_view target,
                                                 const std::filesystem::path& root) {
    if (root.empty()) return std::nullopt;
    // With neither character present `end` is npos and substr() keeps the whole target.
    // "/js/app.js?v=2" becomes "/js/app.js", then the names "js" and "app.js".
    const std::size_t end = target.find_first_of("?#");
    std::string_view path = target.substr(0, end);
    if (path.empty() || path.front() != '/') return std::nullopt;
    path.remove_prefix(1);
    std::filesystem::path relative;
    if (path.empty()) {
        relative = "index.html";
    } else {
        while (!path.empty()) {
            const std::size_t slash = path.find('/');
            const std::string_view name = path.substr(0, slash);
            // An empty name fails here, so a doubled slash as in "/js//app.js" is refused, not
            // collapsed.
            if (!isPlainName(name) || name == "..") return std::nullopt;
            relative /= std::string(name);
            if (slash == std::string_view::npos) break;
            path.remove_prefix(slash + 1);
            if (path.empty()) return std::nullopt;  // a trailing slash names no file
        }
    }
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::canonical(root, ec);
    if (ec) return std::nullopt;
    // canonical() resolves symbolic links and fails on a missing file, so the containment test
    // below sees where the file really lies. The root is made canonical as well, or a root reached
    // through a link would match none of its own files.
    const std::filesystem::path file = std::filesystem::canonical(folder / relative, ec);
    if (ec || !isWithin(file, folder) || !std::filesystem::is_regular_file(file, ec))
        return std::nullopt;
    return file;
}

std::optional<std::string> webContentType(const std::filesystem::path& file) {
    static const std::pair<const char*, const char*> kinds[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".json", "application/json"},
        {".txt", "text/plain; charset=utf-8"},
    };
    // Matching is case-sensitive and takes the last extension only: "app.js.gz" gives ".gz", which
    // is not listed, so a packed twin cannot be requested by its own name.
    const std::string extension = file.extension().string();
    for (auto [ext, type] : kinds)
        if (extension == ext) return std::string(type);
    return std::nullopt;
}

std::optional<WebFile> serveWebFile(std::string_view target, const std::filesystem::path& root,
                                    bool acceptsGzip) {
    const std::optional<std::filesystem::path> file = webFilePath(target, root);
    if (!file) return std::nullopt;
    std::optional<std::string> type = webContentType(*file);
    if (!type) return std::nullopt;
    WebFile out;
    out.contentType = *type;
    std::optional<std::string> body;
    if (acceptsGzip) {
        std::filesystem::path packed = *file;
        // `+=` appends to the file name where `/=` would add a component: "app.js" becomes
        // "app.js.gz". The content type stays that of the unpacked file.
        packed += ".gz";
        std::error_code ec;
        const std::filesystem::path real = std::filesystem::canonical(packed, ec);
        // The twin is checked as the file was: a link out of the folder is not followed.
        if (!ec && real.parent_path() == file->parent_path() &&
            std::filesystem::is_regular_file(real, ec)) {
            body = readFile(real);
            if (body) out.headers.emplace_back("Content-Encoding", "gzip");
        }
    }
    // Reached without gzip support, and also when the twin is missing, refused or unreadable; the
    // plain file then goes out without a Content-Encoding.
    if (!body) body = readFile(*file);
    if (!body) return std::nullopt;
    out.body = std::move(*body);
    // Sent with the plain body too, so that a cache keeps the two forms apart and does not give
    // packed bytes to a client that cannot unpack them.
    out.headers.emplace_back("Vary", "Accept-Encoding");
    out.headers.emplace_back("X-Content-Type-Options", "nosniff");
    out.headers.emplace_back("Referrer-Policy", "no-referrer");
    out.headers.emplace_back("Cross-Origin-Opener-Policy", "same-origin");
    // A new build is taken at once; an unchanged file costs a request, not a download.
    out.headers.emplace_back("Cache-Control", "no-cache");
    if (file->extension() == ".html") {
        // Only the page's own script and WebAssembly run, talk only to this server, and the page
        // cannot be framed by another site: nothing else can read what the page stores.
        out.headers.emplace_back(
            "Content-Security-Policy",
            "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; connect-src 'self'; "
            "style-src 'self'; img-src 'self' data: blob:; base-uri 'none'; form-action 'none'; "
            "frame-ancestors 'none'");
    }
    return out;
}

}  // namespace okey::server
