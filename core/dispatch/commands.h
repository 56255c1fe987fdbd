#pragma once

#include "core/dispatch/command_handlers.h"
#include "platform/json/json.h"

namespace okey {

// Runs the handler of the first key of `msg` that matches, in the server protocol's fixed order;
// a message that matches nothing is ignored. Throws json::JsonError when `msg` is not a JSON
// object, and lets whatever a handler throws pass, so the connection reports the frame.
void Commands(const json::Value& msg, CommandHandlers& handlers);

}  // namespace okey
