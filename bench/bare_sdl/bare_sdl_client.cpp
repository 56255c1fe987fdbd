// The floor a client's start-up is measured against: a bare SDL2 program that starts as the
// headless client does (dummy video and audio drivers), opens a window with a software renderer,
// shows one frame and answers the first line on its standard input.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int, char**) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          1920, 1080, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!renderer) return 1;
    SDL_SetRenderDrawColor(renderer, 20, 90, 50, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    std::string line;
    if (std::getline(std::cin, line)) std::cout << R"({"ok":true})" << std::endl;
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
