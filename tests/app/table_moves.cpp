#include "tests/app/table_moves.h"

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>
#include <cmath>
#include <cstdio>

namespace okey::testing {

namespace json = boost::json;

namespace {

constexpr int kColumns = 14;
constexpr double kLeftColumn = -514;
constexpr double kColumnStep = 78;
constexpr double kTopRow = 71.5;
constexpr double kBottomRow = -45.5;
// After a drop the rack takes no pointer for a moment (0.21 s), so no tile is grabbed while the
// tiles still move; the next grab waits that long, as a person's finger does.
constexpr const char* kAfterDrop = "wait 0.25";

bool near(std::pair<double, double> a, std::pair<double, double> b, double within) {
    return std::abs(a.first - b.first) <= within && std::abs(a.second - b.second) <= within;
}

// Every tile has come to rest in a slot.
bool atRest(const std::vector<RackTile>& tiles) {
    for (const auto& t : tiles) {
        const double column = (t.x - kLeftColumn) / kColumnStep;
        if (std::abs(column - std::round(column)) > 0.01) return false;
        if (t.y != kTopRow && t.y != kBottomRow) return false;
    }
    return true;
}

bool rackHolds(TableClient& client, size_t count) {
    const auto tiles = client.rack();
    return tiles.size() == count && atRest(tiles);
}

// Tiles sliding to their slots (the deal's, a shift's) pass over one another, so a press at one
// tile's place may grab another: a move begins once every tile lies in its slot, or not at all
// when the hand has ended meanwhile.
bool rackSettles(TableClient& client) {
    return client.waitUntil("the rack at rest", [&] {
        const auto tiles = client.rack();
        return (tiles.size() >= 14 && atRest(tiles)) || handShown(client);
    }) && !handShown(client);
}

}  // namespace

std::optional<std::string> freeSlot(const std::vector<RackTile>& rack) {
    for (int slot = 0; slot < 2 * kColumns; ++slot) {
        const double x = kLeftColumn + kColumnStep * (slot % kColumns);
        const double y = slot < kColumns ? kTopRow : kBottomRow;
        bool taken = false;
        for (const auto& t : rack) taken = taken || near({t.x, t.y}, {x, y}, 20);
        if (!taken) return "Dizim (" + std::to_string(slot) + ")";
    }
    return std::nullopt;
}

bool drawFromPile(TableClient& client) {
    const auto before = client.rack();
    const auto slot = freeSlot(before);
    if (!slot) return false;
    const auto target = client.node(*slot);
    if (!target) return false;
    json::object pressed = client.command("press PullTile");
    if (!pressed.contains("hit")) {
        ADD_FAILURE() << client.who() << ": press on the pile: " << json::serialize(pressed);
        return false;
    }
    // The drawn tile comes once the server answers, under the pointer.
    const bool came = client.waitUntil("the drawn tile", [&] {
        auto rack = client.node("istakaObj");
        return rack && findNamed(*rack, "Tile(PulledTile)") != nullptr;
    });
    const auto [x, y] = positionOf(*target, "world");
    char move[64];
    std::snprintf(move, sizeof move, "move %.1f %.1f", x, y);
    client.command(move);
    client.command("frame");
    client.command(move);  // the tile follows the pointer frame by frame
    client.command("frame");
    client.command("release");
    if (!came) return false;
    return client.waitUntil("a rack of fifteen after the draw",
                            [&] { return rackHolds(client, before.size() + 1); });
}

std::optional<std::string> neighbourDiscard(TableClient& client) {
    auto rack = client.node("istakaObj");
    auto spot = client.node("Put (1)");
    if (!rack || !spot) return std::nullopt;
    const auto spotAt = positionOf(*spot, "world");
    int index = -1;
    std::optional<std::string> found;
    for (const auto& child : childrenOf(*rack)) {
        const auto& tile = child.as_object();
        if (tile.at("name").as_string() != "Tile(GetTile)") continue;
        ++index;
        if (isShown(tile) && near(positionOf(tile, "world"), spotAt, 3))
            found = "istakaObj/Tile(GetTile)[" + std::to_string(index) + "]";
    }
    return found;
}

bool takeNeighbourDiscard(TableClient& client, const std::string& path) {
    client.command(kAfterDrop);
    const auto before = client.rack();
    const auto slot = freeSlot(before);
    if (!slot) return false;
    json::object dropped = client.drag(path, *slot);
    if (!dropped.contains("hit")) {
        ADD_FAILURE() << client.who() << ": take: " << json::serialize(dropped);
        return false;
    }
    return client.waitUntil("a rack of fifteen after the take",
                            [&] { return rackHolds(client, before.size() + 1); });
}

bool discard(TableClient& client, int tileId) {
    const std::string tile = "istakaObj/Tile(" + std::to_string(tileId) + ")";
    client.command(kAfterDrop);
    json::object dropped = client.drag(tile, "Put (2)");
    if (!dropped.contains("hit")) {
        ADD_FAILURE() << client.who() << ": discard: " << json::serialize(dropped);
        return false;
    }
    // Done once the server has passed the turn on: the own ring goes out.
    return client.waitUntil("the discard off the rack and the turn passed on", [&] {
        for (const auto& t : client.rack())
            if (t.id == tileId) return false;
        return !client.myTurn();
    });
}

std::optional<int> tileToDiscard(const std::vector<RackTile>& rack, int keep) {
    for (auto it = rack.rbegin(); it != rack.rend(); ++it) {
        if (it->id != keep && it->faceShown) return it->id;
    }
    return std::nullopt;
}

bool arrangeRuns(TableClient& client) {
    const size_t count = client.rack().size();
    if (!client.click("SeriDizButton")) return false;
    // The tiles start to slide in the frame of the click, so from the next frame on a rack with
    // every tile in a slot is the arranged one at rest; a move made meanwhile would aim at a
    // moving rack.
    client.command("frame");
    return client.waitUntil("the arranged rack at rest", [&] { return rackHolds(client, count); });
}

bool playTurn(TableClient& client, bool take, bool* took) {
    int taken = 0;
    if (took) *took = false;
    if (!rackSettles(client)) return false;
    if (auto lying = take ? neighbourDiscard(client) : std::nullopt) {
        if (took) *took = true;
        const auto before = client.rack();
        if (!takeNeighbourDiscard(client, *lying)) return false;
        for (const auto& t : client.rack()) {
            bool known = false;
            for (const auto& b : before) known = known || b.id == t.id;
            if (!known) taken = t.id;
        }
    } else if (client.rack().size() < 15 && !drawFromPile(client)) {
        return false;
    }
    const auto tile = tileToDiscard(client.rack(), taken);
    return tile && discard(client, *tile);
}

bool handShown(TableClient& client) {
    // A hand that ran out of tiles shows an empty small rack.
    return client.shown("istakaMiniObj");
}

}  // namespace okey::testing
