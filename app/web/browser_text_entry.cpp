#include "app/web/browser_text_entry.h"

#include <SDL.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstring>
#include <string_view>

// clang-format off
EM_JS(void, okey_text_entry_show, (int shown), {
    if (window.okeyTextEntry) window.okeyTextEntry.show(shown != 0);
});
// clang-format on

namespace {

void pushKey(SDL_Keycode key, SDL_Scancode code) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(SDL_GetKeyboardFocus());
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = code;
        SDL_PushEvent(&e);
    }
}

}  // namespace

// Text committed in the page's input (typed, pasted, or a word the phone's keyboard composed),
// as UTF-8. An event holds a few bytes only: longer text goes in pieces cut between letters.
extern "C" EMSCRIPTEN_KEEPALIVE void okey_text_entry_typed(const char* utf8) {
    if (!utf8) return;
    std::string_view rest(utf8);
    constexpr size_t room = sizeof(SDL_TextInputEvent::text) - 1;
    while (!rest.empty()) {
        size_t n = std::min(rest.size(), room);
        // Back to the start of a letter: continuation bytes are 10xxxxxx.
        while (n < rest.size() && n > 0 && (static_cast<unsigned char>(rest[n]) & 0xC0) == 0x80)
            --n;
        if (n == 0) return;
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = SDL_GetWindowID(SDL_GetKeyboardFocus());
        std::memcpy(e.text.text, rest.data(), n);
        e.text.text[n] = '\0';
        SDL_PushEvent(&e);
        rest.remove_prefix(n);
    }
}

// 0 Backspace, 1 Enter: the keys a phone's keyboard sends as edits of the input, not as keys SDL
// would see.
extern "C" EMSCRIPTEN_KEEPALIVE void okey_text_entry_key(int which) {
    if (which == 0) pushKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    if (which == 1) pushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
}

namespace okey {

void showBrowserTextEntry(bool shown) {
    okey_text_entry_show(shown ? 1 : 0);
}

}  // namespace okey
