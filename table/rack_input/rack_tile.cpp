/*
 * Reads a tile's id from its record text and folds every failure into 0, which no tile id uses.
 */
#include "table/rack_input/rack_tile.h"

#include <charconv>

#include "core/status_script.h"
#include "table/rules/tile_face.h"

namespace okey::rack_input {

int tileIdOf(const Node& tile) {
    const StatusScript* record = tile.get<StatusScript>();
    if (!record) return 0;
    const std::string& text = record->uniq;
    int id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    // Also refuses trailing characters: "12a" parses as 12 but stops short of the end.
    if (error != std::errc{} || end != text.data() + text.size()) return 0;
    return id >= rules::kFirstTileId && id <= rules::kLastTileId ? id : 0;
}

}  // namespace okey::rack_input
