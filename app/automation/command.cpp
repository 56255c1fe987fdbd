/*
 * Turns one line of text into a Command, or into a ParseError that says what was wrong with it.
 * The line is trimmed and cut at its first blank into a verb and the rest; the verb picks a
 * branch, which checks its arguments and fills the fields its kind uses. No state outlives a call
 * and the scene is not looked at, so a path that parses may still name no node.
 */
#include "app/automation/command.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace okey::automation {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // The '\r' is dropped at the end alone, where a line with Windows line endings leaves one.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Splits on blanks; a token in double quotes keeps its blanks. False on an unclosed quote.
bool tokenize(std::string_view s, std::vector<std::string>& out) {
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        // Blanks at the end bring the index to the end of the text; going on would read s[i] past
        // it.
        if (i >= s.size()) break;
        std::string token;
        if (s[i] == '"') {
            size_t close = s.find('"', i + 1);
            if (close == std::string_view::npos) return false;
            token = s.substr(i + 1, close - i - 1);
            // The next token may start right after the closing quote. A quote inside an unquoted
            // token is an ordinary character: a"b stays one token.
            i = close + 1;
        } else {
            while (i < s.size() && s[i] != ' ' && s[i] != '\t') token += s[i++];
        }
        out.push_back(std::move(token));
    }
    return true;
}

// The whole text has to be the number: "12x" stops short of the end and is refused. from_chars
// also reads "inf" and "nan", which the last test turns away.
bool parseNumber(std::string_view text, double& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && p == end && std::isfinite(out);
}

// Strips one outer pair and nothing else. The size test keeps a lone quote from counting as both
// its own start and end.
std::string unquote(std::string_view s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return std::string(s);
}

}  // namespace

std::variant<Command, ParseError> parseCommand(std::string_view line) {
    line = trim(line);
    size_t space = line.find_first_of(" \t");
    std::string_view verb = line.substr(0, space);
    std::string_view rest = space == std::string_view::npos ? "" : trim(line.substr(space + 1));
    Command c;

    auto needsPath = [&](CommandKind kind) -> std::variant<Command, ParseError> {
        if (rest.empty()) return ParseError{std::string(verb) + " needs a node path"};
        c.kind = kind;
        c.path = unquote(rest);
        return c;
    };
    auto noArguments = [&](CommandKind kind) -> std::variant<Command, ParseError> {
        if (!rest.empty()) return ParseError{std::string(verb) + " takes no arguments"};
        c.kind = kind;
        return c;
    };

    if (verb == "click") return needsPath(CommandKind::Click);
    if (verb == "doubleclick") return needsPath(CommandKind::DoubleClick);
    if (verb == "press") return needsPath(CommandKind::Press);
    if (verb == "release") return noArguments(CommandKind::Release);
    if (verb == "quit") return noArguments(CommandKind::Quit);
    if (verb == "dump") {
        c.kind = CommandKind::Dump;
        c.path = unquote(rest);
        return c;
    }
    if (verb == "frame") {
        // The node whose presented place the answer carries; none: only the frame's number.
        c.kind = CommandKind::Frame;
        c.path = unquote(rest);
        return c;
    }
    if (verb == "move") {
        std::vector<std::string> t;
        double x = 0, y = 0;
        if (!tokenize(rest, t) || t.size() != 2 || !parseNumber(t[0], x) || !parseNumber(t[1], y))
            return ParseError{"move needs X Y in canvas units"};
        c.kind = CommandKind::Move;
        c.point = {static_cast<float>(x), static_cast<float>(y)};
        return c;
    }
    if (verb == "drag") {
        std::vector<std::string> t;
        if (!tokenize(rest, t)) return ParseError{"drag: unclosed quote"};
        double x = 0, y = 0;
        // At least three tokens are needed here, so "drag 10 20" falls through and names two
        // nodes. For "drag Put (2) 10 20" the last two tokens are the point and "Put (2)" is the
        // path.
        if (t.size() >= 3 && parseNumber(t[t.size() - 2], x) && parseNumber(t.back(), y)) {
            // The path is everything before the two numbers, so it may hold unquoted blanks.
            std::string_view head = rest;
            // Each round cuts the last token, and trim then removes the blanks before it: "A  10
            // 20" becomes "A  10", then "A". Without the trim, the second round would stop at a
            // leftover blank and leave the 10 in the path.
            for (int k = 0; k < 2; ++k) head = trim(head.substr(0, head.find_last_of(" \t")));
            c.kind = CommandKind::DragToPoint;
            c.path = unquote(head);
            c.point = {static_cast<float>(x), static_cast<float>(y)};
            return c;
        }
        if (t.size() != 2)
            return ParseError{"drag needs PATH TO_PATH or PATH X Y (quote paths with blanks)"};
        c.kind = CommandKind::DragToNode;
        c.path = t[0];
        c.targetPath = t[1];
        return c;
    }
    if (verb == "type") {
        // The text is taken as written, blanks inside included.
        c.kind = CommandKind::Type;
        // Cut from the line, not from rest, which has lost its leading blanks: "type" followed by
        // two blanks and "hi" gives " hi". Blanks at the line's end are already gone, and quotes
        // stay in the text.
        c.text = space == std::string_view::npos ? "" : std::string(line.substr(space + 1));
        if (c.text.empty()) return ParseError{"type needs a text"};
        return c;
    }
    if (verb == "key") {
        // Modifiers first, joined by '+': "Shift+Left", "Ctrl+Alt+T". The name itself is checked
        // by the program, which knows the keys.
        std::string_view chord = rest;
        // A '+' in front ends the loop, so it can be the key itself: "Shift++" gives the modifier
        // Shift and the name "+".
        for (size_t plus = chord.find('+'); plus != std::string_view::npos && plus > 0;
             plus = chord.find('+')) {
            const std::string_view mod = chord.substr(0, plus);
            if (mod == "Shift")
                c.modifiers.shift = true;
            else if (mod == "Ctrl" || mod == "Control")
                c.modifiers.ctrl = true;
            else if (mod == "Alt")
                c.modifiers.alt = true;
            else
                return ParseError{"key: no modifier named " + std::string(mod) +
                                  " (Shift, Ctrl, Alt)"};
            chord.remove_prefix(plus + 1);
        }
        // Also catches a chord that stops after its modifiers, such as "Shift+".
        if (chord.empty())
            return ParseError{"key needs a key name as SDL writes it (Return, Left, F11, A...)"};
        c.kind = CommandKind::Key;
        c.text = chord;
        return c;
    }
    if (verb == "wait") {
        if (!parseNumber(rest, c.seconds) || c.seconds < 0)
            return ParseError{"wait needs a number of seconds (0 or more)"};
        c.kind = CommandKind::Wait;
        return c;
    }
    if (verb == "screenshot") {
        if (rest.empty()) return ParseError{"screenshot needs a file name"};
        c.kind = CommandKind::Screenshot;
        c.text = unquote(rest);
        return c;
    }
    if (verb.empty()) return ParseError{"empty command"};
    return ParseError{"unknown command: " + std::string(verb)};
}

}  // namespace okey::automation
