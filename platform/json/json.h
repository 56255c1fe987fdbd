#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace okey::json {

// Every read that cannot be done (bad text, index past the end, a number that does not parse)
// throws this, with a message that names what failed.
class JsonError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Document;

// A lenient, read-only view into a parsed document. Cheap to copy; valid while its Document lives.
// A missing key yields a null value whose text is empty, so handlers read absent fields as "".
class Value {
  public:
    Value() = default;

    bool isNull() const;
    bool isObject() const;
    bool isArray() const;
    bool isString() const;
    bool isNumber() const;
    bool isBool() const;

    // The key tests of the dispatcher.
    bool present(std::string_view key) const;   // key exists and its value is not null
    bool nonEmpty(std::string_view key) const;  // text(key) is not empty
    bool stringEquals(std::string_view key, std::string_view s) const;  // a JSON string equal to s

    // Any value read as text: strings as they are, integers in plain decimal, other numbers in
    // shortest round-trip form, booleans "true"/"false", null, arrays and objects "".
    std::string text() const;
    std::string text(std::string_view key) const { return (*this)[key].text(); }

    Value operator[](std::string_view key) const;  // missing key or not an object: null value
    Value at(std::size_t index) const;             // not an array or past the end: throws
    Value operator[](std::size_t index) const { return at(index); }
    Value operator[](int index) const;  // negative: throws
    std::size_t count() const;          // elements of an array, members of an object, 0 otherwise
    // The members of an object by position, in the order of the text; not an object or past the
    // end: throws. The key stays valid while the Document lives.
    std::string_view memberKey(std::size_t index) const;
    Value memberValue(std::size_t index) const;

    // The text parsed strictly as a number; throws JsonError naming the text on failure.
    int toInt() const;
    std::int64_t toInt64() const;
    std::uint8_t toByte() const;

    // The value written back as compact JSON.
    std::string serialize() const;

  private:
    friend class Document;
    explicit Value(const void* v) : m_value(v) {}
    const void* m_value = nullptr;  // a boost::json::value inside the owning Document
};

class Document {
  public:
    // Parses one JSON value; throws JsonError on bad input (including text that is not UTF-8).
    static Document parse(std::string_view text);
    Document();
    ~Document();
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    Value root() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The text as a JSON string value body: quote, backslash and control characters escaped,
// without the surrounding quotes.
std::string escape(std::string_view text);
// The same with the surrounding quotes.
std::string quote(std::string_view text);

}  // namespace okey::json
