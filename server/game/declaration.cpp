/*
 * Judges a declared hand in two stages: first that the tiles named are the rack's, then that their
 * layout is a finish. The result starts as notFinished, so a hand that passes the first stage and
 * fails the second needs no branch of its own.
 */
#include "server/game/declaration.h"

#include <algorithm>

#include "server/game/melds.h"

namespace okey::server {

DeclarationResult checkDeclaration(const std::vector<std::vector<TileId>>& groups, TileId finishing,
                                   const std::vector<TileId>& rack, Face okeyFace) {
    DeclarationResult result;
    if (rack.size() != 15 || std::find(rack.begin(), rack.end(), finishing) == rack.end()) {
        result.verdict = DeclarationVerdict::notHisRack;
        return result;
    }
    std::vector<std::vector<TileId>> laid = groups;
    bool finishingRemoved = false;
    for (auto& group : laid) {
        auto it = std::find(group.begin(), group.end(), finishing);
        // Only one copy is taken out; a finishing tile named twice stays behind once and fails the
        // comparison below.
        if (it != group.end() && !finishingRemoved) {
            group.erase(it);
            finishingRemoved = true;
        }
    }
    std::vector<TileId> named;
    for (const auto& group : laid) named.insert(named.end(), group.begin(), group.end());
    std::vector<TileId> rest = rack;
    rest.erase(std::find(rest.begin(), rest.end(), finishing));
    // Sorting makes the comparison blind to layout order, while a tile missing, added or repeated
    // still shows.
    std::sort(named.begin(), named.end());
    std::sort(rest.begin(), rest.end());
    if (named != rest) {
        result.verdict = DeclarationVerdict::notHisRack;
        return result;
    }
    auto nonEmpty = [](const std::vector<TileId>& g) { return !g.empty(); };
    // The whole hand must be of one kind: a pair beside a run clears both flags. Two 5s of
    // different colours with an okey after each would pass both tests.
    bool allPairs = true;
    bool allMelds = true;
    for (const auto& group : laid) {
        if (!nonEmpty(group)) continue;
        auto roles = rolesOf(group, okeyFace);
        allPairs = allPairs && splitsIntoPairs(roles);
        allMelds = allMelds && splitsIntoMelds(roles);
    }
    if (allPairs) {
        result.verdict = DeclarationVerdict::valid;
        result.kind = FinishKind::pairs;
    } else if (allMelds) {
        result.verdict = DeclarationVerdict::valid;
        result.kind = FinishKind::melds;
    }
    return result;
}

}  // namespace okey::server
