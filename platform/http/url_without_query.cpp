/*
 * Cuts an address before its first '?' or '#', or returns it whole.
 */
#include <string>

#include "platform/http/http_client.h"

namespace okey {

std::string urlWithoutQuery(const std::string& url) {
    return url.substr(0, url.find_first_of("?#"));
}

}  // namespace okey
