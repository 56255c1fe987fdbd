#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace okey::server {

// A file of the browser client's page, ready to send.
struct WebFile {
    std::string contentType;
    std::string body;
    // Headers besides the content type: the page's content policy, no sniffing, caching.
    std::vector<std::pair<std::string, std::string>> headers;
};

// The file of `root` a request target names: "/" is index.html, anything else a relative path
// of plain names (letters, digits, '-', '_', '.'; none starting with '.'), no percent escapes,
// never leaving `root`, also not through a symbolic link. Nothing when the target names no
// regular file there.
std::optional<std::filesystem::path> webFilePath(std::string_view target,
                                                 const std::filesystem::path& root);

// The content type for a file name's extension; nothing for a kind the page does not use.
std::optional<std::string> webContentType(const std::filesystem::path& file);

// The file for a GET of `target`, or nothing (the request is someone else's: the picture
// service's). With `acceptsGzip`, a file's ".gz" twin beside it is sent compressed.
std::optional<WebFile> serveWebFile(std::string_view target, const std::filesystem::path& root,
                                    bool acceptsGzip);

}  // namespace okey::server
