#include "core/dispatch/commands.h"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace okey {

namespace {

// present: the key is there and not null (arrays and objects count);
// nonEmpty: the value read as text is not "", so arrays, objects and null fail.
enum class KeyTest { Present, NonEmpty };

struct IncomingTest {
    std::string_view key;
    KeyTest test;
    std::string_view orKey = {};  // a second key that the same test also accepts
};

constexpr KeyTest P = KeyTest::Present;
constexpr KeyTest N = KeyTest::NonEmpty;

// The first row that matches wins. A non-empty "com" stops at its row even when its code is
// unknown, so a code message never reaches the keys below it.
constexpr std::string_view kCom = "com";
constexpr std::array<IncomingTest, 49> kIncomingTests{{
    {"io", N},         {"name", N},      {"ps", P},      {"leaders", P},
    {"weekly", P},     {"tecrube", P},   {"ioo", P},     {"gamelist", P},
    {"score", P},      {kCom, N},        {"oyuncu", P},  {"izleyici", P},
    {"gosterge", N},   {"fgosterge", N}, {"hand", P},    {"doGosterge", P},
    {"rehand", P},     {"tile", N},      {"rank", N},    {"t", N},
    {"pull", N},       {"nget", P},      {"ciftw", P},   {"cg", P},
    {"fcanak", N},     {"gift", N},      {"mini", P},    {"freq2", N},
    {"friends", P},    {"delf", N},      {"on", N},      {"off", N},
    {"ijg", P},        {"ilg", P},       {"fc", P},      {"chat", P},
    {"goz", P},        {"fscore", P},    {"freq", P},    {"dav", P},
    {"davlist", P},    {"toast", N},     {"bantype", N}, {"admin", P, "last10"},
    {"sikayetler", P}, {"last10buy", P}, {"userq", P},   {"userdip", P},
    {"userfc", P},
}};

// Matched on the "com" text as a JSON string: a code sent as a number matches no row.
constexpr std::array<std::string_view, 34> kComCodes{
    "regdev", "regfb", "clfb", "co",   "cox",  "ncs", "wb", "msx", "mso", "cl",  "ip", "freq",
    "frex",   "frez",  "ftx",  "gc10", "sus",  "cr",  "jg", "lg",  "hf",  "lk",  "w",  "re",
    "pass",   "gx",    "cgx",  "gla",  "xipa", "bns", "ik", "ral", "-1",  "adm",
};

// "re" is a known code that must still end the dispatch, so its row is taken from the start by a
// handler that does nothing.
constexpr std::string_view kAccepted = "re";

bool passes(const json::Value& msg, std::string_view key, KeyTest test) {
    return test == KeyTest::Present ? msg.present(key) : msg.nonEmpty(key);
}

void take(Commands::Handler& slot, Commands::Handler handler, std::string_view what) {
    if (!handler) throw std::logic_error("Commands: no handler given for " + std::string(what));
    if (slot) throw std::logic_error("Commands: " + std::string(what) + " is handled already");
    slot = std::move(handler);
}

}  // namespace

Commands::Commands() : m_keyHandlers(kIncomingTests.size()), m_comHandlers(kComCodes.size()) {
    for (std::size_t i = 0; i < kComCodes.size(); ++i)
        if (kComCodes[i] == kAccepted) m_comHandlers[i] = [](const json::Value&) {};
}

void Commands::on(std::string_view key, Handler handler) {
    if (key != kCom) {
        for (std::size_t i = 0; i < kIncomingTests.size(); ++i) {
            const IncomingTest& row = kIncomingTests[i];
            if (row.key == key || (!row.orKey.empty() && row.orKey == key)) {
                take(m_keyHandlers[i], std::move(handler), "key \"" + std::string(key) + "\"");
                return;
            }
        }
    }
    throw std::logic_error("Commands: no incoming test for key \"" + std::string(key) + "\"");
}

void Commands::onCom(std::string_view code, Handler handler) {
    for (std::size_t i = 0; i < kComCodes.size(); ++i) {
        if (kComCodes[i] == code) {
            take(m_comHandlers[i], std::move(handler), "com \"" + std::string(code) + "\"");
            return;
        }
    }
    throw std::logic_error("Commands: no com code \"" + std::string(code) + "\"");
}

void Commands::operator()(const json::Value& msg) const {
    // Every key test would quietly fail on an array or a number; throwing instead lets the
    // connection report the frame as broken rather than ignore it.
    if (!msg.isObject()) throw json::JsonError("Commands: the message is not a JSON object");
    for (std::size_t i = 0; i < kIncomingTests.size(); ++i) {
        const IncomingTest& row = kIncomingTests[i];
        if (passes(msg, row.key, row.test) ||
            (!row.orKey.empty() && passes(msg, row.orKey, row.test))) {
            if (row.key == kCom) {
                runCom(msg);
            } else if (m_keyHandlers[i]) {
                m_keyHandlers[i](msg);
            }
            return;
        }
    }
}

void Commands::runCom(const json::Value& msg) const {
    for (std::size_t i = 0; i < kComCodes.size(); ++i) {
        if (msg.stringEquals("com", kComCodes[i])) {
            if (m_comHandlers[i]) m_comHandlers[i](msg);
            return;
        }
    }
}

std::vector<std::string> Commands::unhandled() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < kIncomingTests.size(); ++i)
        if (kIncomingTests[i].key != kCom && !m_keyHandlers[i])
            out.emplace_back(kIncomingTests[i].key);
    for (std::size_t i = 0; i < kComCodes.size(); ++i)
        if (!m_comHandlers[i]) out.push_back("com " + std::string(kComCodes[i]));
    return out;
}

}  // namespace okey
