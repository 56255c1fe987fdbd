/*
 * Turns marked-up text into styled runs, and wraps foreign text so that it passes through that
 * same parser unchanged. The parser walks the text once from left to right; accepted tags change
 * its open styles, and everything else is emitted under the styles open at that moment. A rejected
 * tag changes no state and comes out as ordinary characters, so malformed input still yields runs
 * and never an error. The escaping function relies on how the parser looks for the end of a
 * literal part, so the two must change together.
 */
#include "platform/scene/rich_text.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace okey {

namespace {

constexpr std::string_view kNoparseOpen = "<noparse>";
constexpr std::string_view kNoparseClose = "</noparse>";

// Folds ASCII letters only, whatever the locale, so the bytes of multi-byte UTF-8 characters pass
// through unchanged.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// The bound is written as an addition because subtracting the sizes would wrap around when the
// text is shorter than the tag.
size_t findIgnoreCase(std::string_view text, std::string_view what, size_t from) {
    for (size_t i = from; i + what.size() <= text.size(); ++i)
        if (equalsIgnoreCase(text.substr(i, what.size()), what)) return i;
    return std::string_view::npos;
}

std::optional<float> parseSize(std::string_view s) {
    float v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole value must be a number, so "24px" and an empty value are rejected. The finite test
    // is needed because from_chars also accepts "inf" and "nan".
    if (ec != std::errc{} || end != s.data() + s.size() || !std::isfinite(v) || v <= 0)
        return std::nullopt;
    return v;
}

// Gives -1 for a character that is not a hex digit.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The colour names rich text has always known, as UI toolkits spell them.
struct NamedColor {
    std::string_view name;
    int r, g, b;
};
constexpr NamedColor kNamedColors[] = {
    {"aqua", 0, 255, 255},    {"black", 0, 0, 0},           {"blue", 0, 0, 255},
    {"brown", 165, 42, 42},   {"cyan", 0, 255, 255},        {"darkblue", 0, 0, 160},
    {"fuchsia", 255, 0, 255}, {"green", 0, 128, 0},         {"grey", 128, 128, 128},
    {"gray", 128, 128, 128},  {"lightblue", 173, 216, 230}, {"lime", 0, 255, 0},
    {"magenta", 255, 0, 255}, {"maroon", 128, 0, 0},        {"navy", 0, 0, 128},
    {"olive", 128, 128, 0},   {"orange", 255, 165, 0},      {"purple", 128, 0, 128},
    {"red", 255, 0, 0},       {"silver", 192, 192, 192},    {"teal", 0, 128, 128},
    {"white", 255, 255, 255}, {"yellow", 255, 255, 0},
};

std::optional<Color> parseColor(std::string_view s) {
    for (const NamedColor& c : kNamedColors)
        if (equalsIgnoreCase(s, c.name)) return Color::rgb255(c.r, c.g, c.b);
    // Both lengths are odd, so the loop below always finds its digits in pairs and never reads
    // past the end.
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return std::nullopt;
    // Alpha starts opaque and is replaced only by the nine-character form: "#FF8000" gives 255,
    // 128, 0, 255.
    int channels[4] = {0, 0, 0, 255};
    for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        const int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channels[k] = hi * 16 + lo;
    }
    return Color::rgb255(channels[0], channels[1], channels[2], channels[3]);
}

// Holds the open styles of one text, so each parse needs a fresh object; parse() also moves the
// runs out.
class Parser {
  public:
    explicit Parser(const TextStyle& base) : m_base(base) {}

    std::vector<TextRun> parse(std::string_view text) {
        size_t i = 0;
        while (i < text.size()) {
            if (text[i] != '<') {
                const size_t next = text.find('<', i);
                const size_t end = next == std::string_view::npos ? text.size() : next;
                emit(text.substr(i, end - i));
                i = end;
                continue;
            }
            if (equalsIgnoreCase(text.substr(i, kNoparseOpen.size()), kNoparseOpen)) {
                const size_t start = i + kNoparseOpen.size();
                const size_t close = findIgnoreCase(text, kNoparseClose, start);
                // An unclosed literal part runs to the end of the text.
                if (close == std::string_view::npos) {
                    emit(text.substr(start));
                    break;
                }
                emit(text.substr(start, close - start));
                i = close + kNoparseClose.size();
                continue;
            }
            const size_t close = text.find('>', i + 1);
            const size_t nextOpen = text.find('<', i + 1);
            // A tag may not contain another opening bracket: in "1 < 2 <b>x</b>" the first bracket
            // is plain text and the bold tag still works. With no further bracket, nextOpen is
            // npos, the largest value, so the comparison holds.
            if (close != std::string_view::npos && close < nextOpen &&
                apply(text.substr(i + 1, close - i - 1))) {
                i = close + 1;
                continue;
            }
            // Emits just the bracket, so the scan moves on and the rest is read again as normal
            // text; emit() joins the pieces.
            emit(text.substr(i, 1));
            ++i;
        }
        return std::move(m_runs);
    }

  private:
    // Returns true only when the tag was understood and applied; on false the caller shows it as
    // text. Bold, size and colour are tracked apart, so closing one leaves the others open even
    // when they overlap.
    bool apply(std::string_view tag) {
        const auto eq = tag.find('=');
        const auto name = tag.substr(0, eq);
        const auto value = eq == std::string_view::npos ? std::string_view{} : tag.substr(eq + 1);
        const bool hasValue = eq != std::string_view::npos;
        if (!hasValue && equalsIgnoreCase(name, "b")) return ++m_bold, true;
        if (!hasValue && equalsIgnoreCase(name, "/b")) return m_bold > 0 && (--m_bold, true);
        if (!hasValue && equalsIgnoreCase(name, "/size")) return pop(m_sizes);
        if (!hasValue && equalsIgnoreCase(name, "/color")) return pop(m_colors);
        if (hasValue && equalsIgnoreCase(name, "size")) {
            auto v = parseSize(value);
            if (v) m_sizes.push_back(*v);
            return v.has_value();
        }
        if (hasValue && equalsIgnoreCase(name, "color")) {
            auto c = parseColor(value);
            if (c) m_colors.push_back(*c);
            return c.has_value();
        }
        return false;
    }

    template <class T>
    static bool pop(std::vector<T>& stack) {
        if (stack.empty()) return false;
        stack.pop_back();
        return true;
    }

    void emit(std::string_view s) {
        if (s.empty()) return;
        TextRun style{{},
                      m_sizes.empty() ? m_base.fontSize : m_sizes.back(),
                      m_colors.empty() ? m_base.color : m_colors.back(),
                      m_base.bold || m_bold > 0};
        // Extending the last run keeps text that was emitted in pieces, such as a rejected tag, in
        // one run.
        if (!m_runs.empty()) {
            TextRun& last = m_runs.back();
            if (last.fontSize == style.fontSize && last.color == style.color &&
                last.bold == style.bold) {
                last.text.append(s);
                return;
            }
        }
        style.text = std::string(s);
        m_runs.push_back(std::move(style));
    }

    TextStyle m_base;
    std::vector<TextRun> m_runs;
    std::vector<float> m_sizes;
    std::vector<Color> m_colors;
    // A depth, not a flag: two nested openings need two closings before bold ends.
    int m_bold = 0;
};

}  // namespace

std::vector<TextRun> parseRichText(std::string_view text, const TextStyle& base) {
    return Parser(base).parse(text);
}

// Rejected tags are already text in the runs, so they appear here too.
std::string plainText(const std::vector<TextRun>& runs) {
    std::string s;
    for (auto& r : runs) s += r.text;
    return s;
}

std::string escapeRichText(std::string_view text) {
    // Inside <noparse> only its own closing tag means something. Each one in the text is cut in
    // two around a close-and-reopen, so it still shows but never ends the literal part.
    std::string out(kNoparseOpen);
    size_t i = 0;
    for (size_t at; (at = findIgnoreCase(text, kNoparseClose, i)) != std::string_view::npos;) {
        out.append(text.substr(i, at - i));
        // Seven characters end inside the tag's name: "</nopar" stays before the inserted pair and
        // "se>" follows it. Both halves are copied from the input, which keeps its letter case.
        out.append(text.substr(at, 7));
        out.append(kNoparseClose);
        out.append(kNoparseOpen);
        out.append(text.substr(at + 7, kNoparseClose.size() - 7));
        i = at + kNoparseClose.size();
    }
    out.append(text.substr(i));
    out.append(kNoparseClose);
    return out;
}

}  // namespace okey
