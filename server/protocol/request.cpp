/*
 * Turns a client frame into a Request and reads typed values out of its JSON. parseRequest settles
 * the name, the first value and the whole object; readInteger, readText and member then pick out
 * fields. Whatever does not fit is thrown as BadRequest without a toast.
 */
#include "server/protocol/request.h"

#include <charconv>
#include <cmath>

namespace okey::server {

Request parseRequest(std::string_view frame) {
    boost::system::error_code ec;
    boost::json::parse_options options;
    // Deeper nesting becomes a parse error, which bounds the parser's work on brackets.
    options.max_depth = 8;
    boost::json::value parsed = boost::json::parse(frame, ec, {}, options);
    if (ec) throw BadRequest("not JSON: " + ec.message());
    Request request;
    if (parsed.is_array()) {
        const auto& a = parsed.as_array();
        if (a.size() != 1 || !a[0].is_string()) throw BadRequest("a bare request is [\"name\"]");
        request.name = std::string(a[0].as_string());
        return request;
    }
    if (!parsed.is_object() || parsed.as_object().empty()) {
        throw BadRequest("a request is an object or a one-word array");
    }
    // The object is moved first and read afterwards, so `first` refers to its final place.
    // Boost.JSON keeps insertion order: {"l":3,"x":1} gives name "l" and value 3, and `message`
    // still holds both keys.
    request.message = std::move(parsed.as_object());
    const auto& first = *request.message.begin();
    request.name = std::string(first.key());
    request.value = first.value();
    return request;
}

// 3, 3.0 and "3" all give 3, while 3.5, "3 ", "+3" and "" are refused.
int64_t readInteger(const boost::json::value& v, const char* what) {
    if (v.is_int64()) return v.as_int64();
    if (v.is_uint64() && v.as_uint64() <= static_cast<uint64_t>(INT64_MAX)) {
        return static_cast<int64_t>(v.as_uint64());
    }
    if (v.is_double()) {
        // The range first: converting a double that int64 cannot hold is undefined. Within
        // +-9e15 every whole number is exact in a double.
        const double d = v.as_double();
        if (d > -9e15 && d < 9e15 && d == std::trunc(d)) return static_cast<int64_t>(d);
    }
    if (v.is_string()) {
        const auto& s = v.as_string();
        int64_t value = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
        if (ec == std::errc{} && end == s.data() + s.size() && !s.empty()) return value;
    }
    throw BadRequest(std::string(what) + " is not a whole number");
}

// The number 42 becomes "42"; a double is refused.
std::string readText(const boost::json::value& v, const char* what) {
    if (v.is_string()) return std::string(v.as_string());
    if (v.is_int64() || v.is_uint64()) return boost::json::serialize(v);
    throw BadRequest(std::string(what) + " is not a text");
}

// The reference points into `o`, which must outlive it. A key present with null counts as found.
const boost::json::value& member(const boost::json::object& o, const char* key) {
    const auto* v = o.if_contains(key);
    if (!v) throw BadRequest(std::string("missing \"") + key + "\"");
    return *v;
}

}  // namespace okey::server
