/*
 * Parses JSON text into a Boost.JSON tree and reads it through light handles. A Document owns the
 * tree, while root() and the lookups return Values that point into it, so a Value must not be used
 * after its tree is gone. A key that is not found gives an empty Value that reads as null, whereas
 * a bad position throws JsonError. The integer reads go through text() and the strict parsers, so
 * they share one set of syntax and range rules.
 */
#include "platform/json/json.h"

#include <boost/json.hpp>
#include <charconv>
#include <limits>

#include "platform/format/format_error.h"
#include "platform/format/integer_parse.h"

namespace okey::json {
namespace bj = boost::json;
namespace {

const bj::value* asJson(const void* v) {
    return static_cast<const bj::value*>(v);
}

// For error messages; a null pointer is a Value with no node behind it, as distinct from a JSON
// null.
const char* kindName(const bj::value* v) {
    if (v == nullptr) return "missing";
    switch (v->kind()) {
        case bj::kind::null:
            return "null";
        case bj::kind::bool_:
            return "boolean";
        case bj::kind::int64:
        case bj::kind::uint64:
        case bj::kind::double_:
            return "number";
        case bj::kind::string:
            return "string";
        case bj::kind::array:
            return "array";
        case bj::kind::object:
            return "object";
    }
    return "unknown";
}

template <typename Number>
std::string decimal(Number n) {
    // The longest results fit: 20 characters for a 64-bit integer and 24 for a double in its
    // shortest form. That is why the error code is not checked.
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
    return std::string(buffer, result.ptr);
}

// Reading by way of text() accepts the number 12 and the string "12" alike, and 2.0 as 2. 2.5,
// true, null and a missing value all throw, the last two because their text is empty.
template <typename Read>
auto strictNumber(const Value& v, Read read) {
    try {
        return read(v.text());
    } catch (const fmt::FormatError& e) {
        throw JsonError(std::string("JSON value ") + e.what());
    }
}

}  // namespace

// A missing value and a JSON null give the same answer, so present() is false for both.
bool Value::isNull() const {
    return m_value == nullptr || asJson(m_value)->is_null();
}
bool Value::isObject() const {
    return m_value != nullptr && asJson(m_value)->is_object();
}
bool Value::isArray() const {
    return m_value != nullptr && asJson(m_value)->is_array();
}
bool Value::isString() const {
    return m_value != nullptr && asJson(m_value)->is_string();
}
bool Value::isNumber() const {
    return m_value != nullptr && asJson(m_value)->is_number();
}
bool Value::isBool() const {
    return m_value != nullptr && asJson(m_value)->is_bool();
}

bool Value::present(std::string_view key) const {
    return !(*this)[key].isNull();
}

bool Value::nonEmpty(std::string_view key) const {
    // The same answer as !text(key).empty(), without building the text.
    const auto* v = asJson((*this)[key].m_value);
    if (v == nullptr) return false;
    if (v->is_string()) return !v->get_string().empty();
    // 0 and false count as non-empty because their text is "0" and "false"; null, arrays and
    // objects have empty text.
    return v->is_number() || v->is_bool();
}

// Compares strings only: the number 5 does not equal "5", although its text() would.
bool Value::stringEquals(std::string_view key, std::string_view s) const {
    const auto* v = asJson((*this)[key].m_value);
    return v != nullptr && v->is_string() && std::string_view(v->get_string()) == s;
}

std::string Value::text() const {
    const auto* v = asJson(m_value);
    if (v == nullptr) return {};
    switch (v->kind()) {
        case bj::kind::string:
            return std::string(v->get_string());
        case bj::kind::int64:
            return decimal(v->get_int64());
        case bj::kind::uint64:
            return decimal(v->get_uint64());
        // Shortest text that reads back as the same double: 0.1 stays "0.1", 2.0 becomes "2".
        case bj::kind::double_:
            return decimal(v->get_double());
        case bj::kind::bool_:
            return v->get_bool() ? "true" : "false";
        default:
            return {};
    }
}

Value Value::operator[](std::string_view key) const {
    const auto* v = asJson(m_value);
    if (v == nullptr || !v->is_object()) return Value();
    // if_contains gives a null pointer for an absent key, which becomes an empty Value. Lookups by
    // key can therefore be chained through missing levels without a check at each one.
    return Value(v->get_object().if_contains(key));
}

Value Value::at(std::size_t index) const {
    const auto* v = asJson(m_value);
    if (v == nullptr || !v->is_array()) {
        throw JsonError("JSON index " + std::to_string(index) + " taken of a " + kindName(v) +
                        " value, not an array");
    }
    const auto& array = v->get_array();
    if (index >= array.size()) {
        throw JsonError("JSON index " + std::to_string(index) + " past the end of an array of " +
                        std::to_string(array.size()));
    }
    return Value(&array[index]);
}

Value Value::operator[](int index) const {
    // Checked before the cast, which would turn -1 into a huge index and make the error message
    // misleading.
    if (index < 0) throw JsonError("JSON index " + std::to_string(index) + " is negative");
    return at(static_cast<std::size_t>(index));
}

namespace {

const bj::key_value_pair& member(const bj::value* v, std::size_t index) {
    if (v == nullptr || !v->is_object()) {
        throw JsonError("JSON member " + std::to_string(index) + " taken of a " + kindName(v) +
                        " value, not an object");
    }
    const auto& object = v->get_object();
    if (index >= object.size()) {
        throw JsonError("JSON member " + std::to_string(index) + " past the end of an object of " +
                        std::to_string(object.size()));
    }
    // Boost keeps members in insertion order, so positions follow the order of the text.
    return object.begin()[static_cast<std::ptrdiff_t>(index)];
}

}  // namespace

// The view points at the key stored in the tree and lasts no longer than the tree does.
std::string_view Value::memberKey(std::size_t index) const {
    return member(asJson(m_value), index).key();
}

Value Value::memberValue(std::size_t index) const {
    return Value(&member(asJson(m_value), index).value());
}

// Anything that is neither an array nor an object counts 0, so a loop up to count() runs no step
// on it.
std::size_t Value::count() const {
    const auto* v = asJson(m_value);
    if (v == nullptr) return 0;
    if (v->is_array()) return v->get_array().size();
    if (v->is_object()) return v->get_object().size();
    return 0;
}

int Value::toInt() const {
    return strictNumber(*this, fmt::parseInt32);
}
std::int64_t Value::toInt64() const {
    return strictNumber(*this, fmt::parseInt64);
}
std::uint8_t Value::toByte() const {
    return strictNumber(*this, fmt::parseByte);
}

std::string Value::serialize() const {
    const auto* v = asJson(m_value);
    return v == nullptr ? std::string("null") : bj::serialize(*v);
}

struct Document::Impl {
    bj::value root;
};

Document::Document() : m_impl(std::make_unique<Impl>()) {}
Document::~Document() = default;
// Moving hands over the Impl pointer and leaves the tree where it is, so Values taken earlier stay
// usable while the new owner lives.
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

Document Document::parse(std::string_view text) {
    // A message lives for one dispatch and is read, never edited: an arena makes the many small
    // allocations of a big list nearly free and frees the tree in one go.
    bj::storage_ptr arena = bj::make_shared_resource<bj::monotonic_resource>();
    // Working memory for the parser's temporary data; it is declared before the parser because it
    // must outlive it.
    unsigned char scratch[4096];
    bj::parser parser(bj::storage_ptr(), bj::parse_options(), scratch, sizeof scratch);
    // Only the resulting tree goes into the arena. The root keeps a counted reference to it, so
    // the arena survives the end of this function.
    parser.reset(arena);
    bj::error_code ec;
    // write() expects one complete JSON value: empty text, a value cut short or extra text after
    // it all set ec.
    const std::size_t consumed = parser.write(text.data(), text.size(), ec);
    if (ec) {
        throw JsonError("bad JSON at offset " + std::to_string(consumed) + ": " + ec.message());
    }
    Document document;
    // Moved, not assigned: assignment would copy the tree out of the arena.
    document.m_impl = std::make_unique<Impl>(Impl{parser.release()});
    return document;
}

Value Document::root() const {
    // A moved-from Document has no Impl, and its root reads as missing.
    return m_impl ? Value(&m_impl->root) : Value();
}

}  // namespace okey::json
