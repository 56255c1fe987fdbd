#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace okey::server {

// A frame that is refused. When `toast` is set the player is told why (in Turkish); otherwise
// the client's own checks already keep a person from sending it and it is dropped silently.
class BadRequest : public std::runtime_error {
  public:
    explicit BadRequest(const std::string& why, std::string toast = {})
        : std::runtime_error(why), m_toast(std::move(toast)) {}
    const std::string& toast() const { return m_toast; }

  private:
    std::string m_toast;
};

// Client frames come in two shapes: a bare request ["req"] or an object whose first key names
// the request ({"l":3}). `value` is that first key's value (null for a bare request) and
// `message` the whole object.
struct Request {
    std::string name;
    boost::json::value value;
    boost::json::object message;
};

Request parseRequest(std::string_view frame);

// Readers that accept what the client writes: numbers, or decimal numbers in text.
int64_t readInteger(const boost::json::value& v, const char* what);
std::string readText(const boost::json::value& v, const char* what);
const boost::json::value& member(const boost::json::object& o, const char* key);

}  // namespace okey::server
