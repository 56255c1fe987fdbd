#include <boost/json/serialize.hpp>

#include "platform/format/utf8.h"
#include "platform/json/json.h"

namespace okey::json {

std::string quote(std::string_view text) {
    // A byte that is not UTF-8 would make the whole frame unreadable for the peer, so it is
    // replaced before Boost escapes quote, backslash and control characters.
    if (fmt::isValidUtf8(text)) return boost::json::serialize(boost::json::string_view(text));
    const std::string valid = fmt::toValidUtf8(text);
    return boost::json::serialize(boost::json::string_view(valid));
}

std::string escape(std::string_view text) {
    std::string quoted = quote(text);
    return quoted.substr(1, quoted.size() - 2);
}

}  // namespace okey::json
