#include "app/sdl_session.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace okey {

SdlSession::SdlSession(bool headless) {
    if (headless) {
        // Must be set before SDL_Init picks its drivers.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // Touches come in as finger events; mouse events made from them would count twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        throw std::runtime_error(std::string("cannot start SDL: ") + SDL_GetError());
    m_audio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!m_audio) SDL_Log("okey: no audio (%s)", SDL_GetError());
    if (TTF_Init() != 0) {
        SDL_Quit();
        throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    }
    IMG_Init(IMG_INIT_PNG);
}

SdlSession::~SdlSession() {
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
}

}  // namespace okey
