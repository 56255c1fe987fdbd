/*
 * Checks parseCommand, which turns one line of text into either a Command or a ParseError. Good
 * lines go through parsed(), so that the tests can compare the fields directly; the lines to be
 * refused are checked on the raw result.
 */
#include "app/automation/command.h"

#include <gtest/gtest.h>

namespace okey::automation {
namespace {

// A refused line is reported as a failure but does not end the test: the caller gets a default
// Command and goes on to its next case.
Command parsed(std::string_view line) {
    auto r = parseCommand(line);
    if (auto* e = std::get_if<ParseError>(&r)) ADD_FAILURE() << line << ": " << e->message;
    return std::get_if<Command>(&r) ? std::get<Command>(r) : Command{};
}

TEST(CommandParser, PathsKeepTheirBlanks) {
    struct Case {
        const char* line;
        CommandKind kind;
        const char* path;
    };
    // The rest of the line is one path, so inner blanks need no quotes. Blanks around it and
    // enclosing quotes are dropped, and a dump without a path leaves it empty.
    const Case cases[] = {
        {"click LOGINSCREEN/ButtonGuest", CommandKind::Click, "LOGINSCREEN/ButtonGuest"},
        {"click Put (2)", CommandKind::Click, "Put (2)"},
        {"doubleclick \"Tile(5)\"", CommandKind::DoubleClick, "Tile(5)"},
        {"press  Rack/Tile(3)[1]  ", CommandKind::Press, "Rack/Tile(3)[1]"},
        {"dump", CommandKind::Dump, ""},
        {"dump PreList (0)", CommandKind::Dump, "PreList (0)"},
    };
    for (const Case& c : cases) {
        Command cmd = parsed(c.line);
        EXPECT_EQ(cmd.kind, c.kind) << c.line;
        EXPECT_EQ(cmd.path, c.path) << c.line;
    }
}

TEST(CommandParser, DragToANodeOrToAPoint) {
    // Two numbers at the end make the point, and everything before them is the path, blanks
    // included.
    Command toPoint = parsed("drag Put (2) -120.5 44");
    EXPECT_EQ(toPoint.kind, CommandKind::DragToPoint);
    EXPECT_EQ(toPoint.path, "Put (2)");
    EXPECT_EQ(toPoint.point, (Vec2{-120.5f, 44}));

    // With two paths that may hold blanks, the quotes tell where one ends and the next begins.
    Command toNode = parsed("drag \"Tile(12)\" \"Put (2)\"");
    EXPECT_EQ(toNode.kind, CommandKind::DragToNode);
    EXPECT_EQ(toNode.path, "Tile(12)");
    EXPECT_EQ(toNode.targetPath, "Put (2)");
}

TEST(CommandParser, TextArgumentsAndNumbers) {
    // The double blank must survive: text to type is not split into words and joined again.
    EXPECT_EQ(parsed("type Merhaba  dünya").text, "Merhaba  dünya");
    EXPECT_EQ(parsed("key KP_Enter").text, "KP_Enter");
    // The part after the last plus is the key, those before it are modifiers; "Keypad Enter" below
    // has no plus and stays one name.
    const Command chord = parsed("key Shift+Ctrl+Left");
    EXPECT_EQ(chord.text, "Left");
    EXPECT_EQ(chord.modifiers, (KeyModifiers{.shift = true, .ctrl = true}));
    EXPECT_EQ(parsed("key Keypad Enter").text, "Keypad Enter");
    EXPECT_EQ(parsed("key Alt+F11").modifiers, (KeyModifiers{.alt = true}));
    EXPECT_DOUBLE_EQ(parsed("wait 0.25").seconds, 0.25);
    EXPECT_EQ(parsed("move 10 -20").point, (Vec2{10, -20}));
    EXPECT_EQ(parsed("screenshot /tmp/a b.png").text, "/tmp/a b.png");
    EXPECT_EQ(parsed("quit").kind, CommandKind::Quit);
    EXPECT_EQ(parsed("release").kind, CommandKind::Release);
    EXPECT_EQ(parsed("frame").kind, CommandKind::Frame);
    EXPECT_EQ(parsed("frame \"Put (2)/Tile(5)\"").path, "Put (2)/Tile(5)");
}

TEST(CommandParser, RefusesMalformedLines) {
    // Some of these are near misses: "wait inf" is not a finite time, "key Shift+" has a modifier
    // but no key, "drag \"A B" never closes its quote, and "CLICK A" shows that case matters.
    for (const char* line :
         {"",           "   ",        "fly away",    "click",   "press",      "move 1",
          "move a b",   "move 1 2 3", "drag",        "drag A",  "drag A B C", "drag \"A B",
          "type",       "key Shift+", "wait",        "wait -1", "wait soon",  "wait inf",
          "screenshot", "quit now",   "release 1 2", "CLICK A", "key",        "key Hyper+A"}) {
        auto r = parseCommand(line);
        // Must stop the test here, because std::get below throws if the line was parsed as a
        // Command.
        ASSERT_TRUE(std::holds_alternative<ParseError>(r)) << "'" << line << "'";
        EXPECT_FALSE(std::get<ParseError>(r).message.empty());
    }
}

}  // namespace
}  // namespace okey::automation
