#pragma once

#include "platform/scene/math.h"

// The four colours of the tiles and the colours their numbers are painted in: the controller
// keeps the paint, the table's rules decide which tile takes which.
namespace okey::rules {

enum class TileColour { red, black, blue, yellow };

// The colours of the number text, as the controller's fields `red`, `blue`, `yellow`, `black`.
struct TileColours {
    Color red = Color::rgb255(255, 47, 47);
    Color blue = Color::rgb255(24, 186, 220);
    Color yellow = Color::rgb255(255, 169, 25);
    Color black = Color::rgb255(36, 36, 36);

    const Color& of(TileColour colour) const;
};

}  // namespace okey::rules
