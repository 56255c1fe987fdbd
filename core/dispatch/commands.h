#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json.h"

namespace okey {

// The dispatch of every server message: the keys are tested in the server protocol's fixed order,
// and the first one that matches runs its handler. The order lives here alone; each part of the
// client sets the handlers of the messages it owns when it is made, so which part registers first
// never changes which key wins.
//
//     commands.on("friends", [this](const json::Value& msg) { friends(msg); });
//     commands.onCom("gx", [this](const json::Value&) { ... });
//     commands(msg);  // from the connection, once per frame
class Commands {
  public:
    using Handler = std::function<void(const json::Value&)>;

    Commands();

    // The handler of the incoming key `key` ("admin" and "last10" name one test), or of the "com"
    // code `code`. A key or code the table does not know, or one that has its handler already,
    // throws std::logic_error: a misspelt or twice-wired message fails when the client is made,
    // not when the message comes.
    void on(std::string_view key, Handler handler);
    void onCom(std::string_view code, Handler handler);

    // Runs the handler of the first test `msg` passes; a message that passes none, or a test that
    // has no handler yet, does nothing. Throws json::JsonError when `msg` is not a JSON object,
    // and lets whatever a handler throws pass, so the connection reports the frame.
    void operator()(const json::Value& msg) const;

    // The keys, then the codes as "com " + code, that no part has taken, in test order.
    std::vector<std::string> unhandled() const;

  private:
    void runCom(const json::Value& msg) const;

    std::vector<Handler> m_keyHandlers;  // one per incoming test, in test order
    std::vector<Handler> m_comHandlers;  // one per "com" code, in test order
};

}  // namespace okey
