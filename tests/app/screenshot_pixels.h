#pragma once

#include <SDL.h>

#include <boost/json/object.hpp>
#include <string>

namespace okey::testing {

// Readers of a 1920x1080 screenshot against a node as the automation channel dumps it (its
// "world" centre and "size" in canvas units, y up, the origin in the middle of the screen).

// The screenshot as RGBA32; null when it cannot be read.
SDL_Surface* loadRgba(const std::string& file);
// Pixels of a light label colour inside the node's rectangle.
int lightPixels(SDL_Surface* shot, const boost::json::object& node);
// Pixels clearly brighter than the typical pixel of the node's rectangle: its text, over
// whatever lies behind it (the felt, or a dimming panel on top).
int standOutPixels(SDL_Surface* shot, const boost::json::object& node);

}  // namespace okey::testing
