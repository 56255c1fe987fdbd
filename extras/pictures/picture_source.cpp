#include "extras/pictures/picture_source.h"

namespace okey {

std::string graphPictureUrl(const PictureSource& source, long long userId, int size) {
    std::string base = source.graphBaseUrl;
    while (base.ends_with('/')) base.pop_back();
    const std::string px = std::to_string(size);
    return base + "/" + std::to_string(userId) + "/picture?width=" + px + "&height=" + px +
           "&redirect=false&access_token=" + source.appAccessToken;
}

bool isSecureBaseUrl(const std::string& url) {
    constexpr std::string_view scheme = "https://";
    if (!url.starts_with(scheme) || url.size() == scheme.size()) return false;
    // No query, fragment or user part: the token must land on the host the address names.
    return url.find_first_of("?#@", scheme.size()) == std::string::npos;
}

}  // namespace okey
