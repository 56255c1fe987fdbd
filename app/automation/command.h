#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "platform/scene/event_system.h"
#include "platform/scene/math.h"

namespace okey::automation {

enum class CommandKind {
    Click,
    DoubleClick,
    Press,
    Move,
    Release,
    DragToNode,
    DragToPoint,
    Type,
    Key,
    Wait,
    Screenshot,
    Quit,
    Dump,
    Frame,
};

// One line of the automation channel, already checked for shape (not yet against the scene).
struct Command {
    CommandKind kind = CommandKind::Quit;
    std::string path;        // click, doubleclick, press, drag, dump (empty: whole scene), frame
    std::string targetPath;  // drag PATH TO_PATH
    Vec2 point;              // move X Y, drag PATH X Y (canvas units)
    std::string text;        // type TEXT, key NAME (as SDL names keys), screenshot FILE
    KeyModifiers modifiers;  // key Shift+Ctrl+Alt+NAME
    double seconds = 0;      // wait SECONDS
};

struct ParseError {
    std::string message;
};

// Paths may hold spaces ("Put (2)"); where a command takes two paths, a path with spaces is
// written in double quotes. Single-path commands take the rest of the line, quotes optional.
std::variant<Command, ParseError> parseCommand(std::string_view line);

}  // namespace okey::automation
