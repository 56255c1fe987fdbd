// Random frames through the whole incoming path (JSON parse, then Commands), and random texts
// through an outgoing message. A frame may be refused with JsonError; anything else that escapes,
// and any crash or sanitizer report, is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/dispatch/commands.h"
#include "core/dispatch/outgoing.h"
#include "platform/format/utf8.h"
#include "platform/json/json.h"

namespace {

void dispatch(std::string_view frame) {
    static const okey::Commands commands;
    try {
        const okey::json::Document doc = okey::json::Document::parse(frame);
        commands(doc.root());
    } catch (const okey::json::JsonError&) {
        // A broken frame: the connection reports it and goes on.
    }
}

// Whatever the player typed, the message stays valid JSON and carries the text unchanged.
void chatRoundTrip(std::string_view line) {
    const okey::json::Document doc = okey::json::Document::parse(okey::wire::chat(line));
    if (okey::fmt::isValidUtf8(line) && doc.root().text("chat") != line) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    dispatch(input);
    chatRoundTrip(input);
    return 0;
}
