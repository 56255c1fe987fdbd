/*
 * Scores a tile by its company in the rack and builds both decisions on that score. The choice to
 * take a discard first adds it to a copy of the rack, then asks whether that rack finishes or
 * would keep the tile. Nothing is stored between calls, and tiles are told apart by id, so a twin
 * counts as another tile.
 */
#include "server/game/bot.h"

#include "server/game/melds.h"

namespace okey::server::bot {

int usefulness(TileId tile, const std::vector<TileId>& rack, Face okeyFace) {
    const TileRole role = roleOf(tile, okeyFace);
    if (role.wild) return 1000;
    int score = 0;
    bool counted[4] = {};
    bool twinCounted = false;
    for (TileId other : rack) {
        if (other == tile) continue;
        const TileRole o = roleOf(other, okeyFace);
        if (o.wild) continue;
        if (o.face == role.face) {
            if (!twinCounted) score += 1;
            twinCounted = true;
            continue;
        }
        const int n = numberOf(role.face);
        const int m = numberOf(o.face);
        if (colourOf(o.face) == colourOf(role.face)) {
            const int d = runDistance(role, o);
            // A 5 with the 6 of its colour, one other-coloured 5 and its twin scores 4 + 3 + 1 =
            // 8.
            if (d == 1) score += 4;
            if (d == 2) score += 2;
        } else if (n == m && !counted[static_cast<int>(colourOf(o.face))]) {
            counted[static_cast<int>(colourOf(o.face))] = true;
            score += 3;
        }
    }
    return score;
}

bool shouldTake(const std::vector<TileId>& rack, TileId discard, Face okeyFace) {
    if (roleOf(discard, okeyFace).wild) return true;
    std::vector<TileId> withDiscard = rack;
    withDiscard.push_back(discard);
    const int gained = usefulness(discard, withDiscard, okeyFace);
    // A tile with no neighbour and no tile of its number cannot finish a hand.
    if (gained >= 2 && findFinish(withDiscard, okeyFace)) return true;
    const TileId wouldDrop = chooseDiscard(withDiscard, okeyFace);
    // Six points need at least two helpers, such as the next two numbers (4 + 2) or the same
    // number in two other colours (3 + 3).
    return gained >= 6 && wouldDrop != discard;
}

TileId chooseDiscard(const std::vector<TileId>& rack, Face okeyFace, std::optional<TileId> kept) {
    TileId worst = rack.front();
    int worstScore = 1 << 30;
    for (TileId tile : rack) {
        if (tile == kept) continue;
        const int score = usefulness(tile, rack, okeyFace);
        // Ties go to the higher number, so the same rack always gives the same choice.
        const int number = roleOf(tile, okeyFace).wild ? 0 : numberOf(roleOf(tile, okeyFace).face);
        // Numbers stay below 16, so they only break ties: score 0 with a 13 weighs -13, score 1
        // with a 13 weighs 3.
        const int weighted = score * 16 - number;
        if (weighted < worstScore) {
            worstScore = weighted;
            worst = tile;
        }
    }
    return worst;
}

}  // namespace okey::server::bot
