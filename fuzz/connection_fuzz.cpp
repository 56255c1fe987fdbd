// Random frames through the client's real message path: the connection's message handler, the
// dispatcher and every handler of the controller, on the real layout. A frame may fail (the
// connection reports it), but nothing may crash, hang, leak or send a report that is not JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/json/json.h"
#include "tests/support/controller_rig.h"

namespace {

// Fixed steps a game second apart, the clock's default: the once-a-second work falls due every
// thirtieth frame, across inputs.
struct Client : okey::test::ControllerRig {
    Client() : ControllerRig(1.0) {
        buildRecording().start();
        ws->pushOpen();
        game->frame();
    }

    // A few frames of game time, so delayed work and tweens started by the frame run too.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            loopFrame();
            scene.collectGarbage();
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Client* client = new Client();
    client->ws->pushMessage(std::string(reinterpret_cast<const char*>(data), size));
    client->frames(3);
    for (const std::string& frame : client->ws->sent()) {
        try {
            okey::json::Document::parse(frame);
        } catch (const okey::json::JsonError&) {
            std::abort();  // the client sent something that is not JSON
        }
    }
    client->ws->clearSent();
    return 0;
}
