#include "table/rules/arrangement.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

#include "platform/format/integer_parse.h"
#include "table/rules/rack_grid.h"

namespace okey::rules {
namespace {

enum Row { kTop = 0, kBottom = 1 };

struct Slot {
    Row row;
    int column;
};

// The colours of a runs layout in their order: red and black share the top row, blue and yellow
// the bottom row.
enum RunColour { kRed, kBlack, kBlue, kYellow, kNoColour };

RunColour runColourOf(const std::string& chip) {
    const int face = fmt::parseInt32(chip);
    if (face < 14) return kRed;
    if (face < 27) return kBlack;
    if (face < 40) return kBlue;
    if (face <= 52) return kYellow;
    return kNoColour;
}

Vec2 position(Slot slot) {
    return {slotX(slot.column), slot.row == kTop ? top : bottom};
}

class RunsLayout {
  public:
    explicit RunsLayout(std::size_t tiles) : m_result(tiles) {}

    // Returns false when the slot lies off the rack or is already given.
    bool place(std::size_t tile, Slot slot) {
        if (slot.column >= kRackColumns || m_taken[slot.row][slot.column]) return false;
        m_taken[slot.row][slot.column] = true;
        m_result[tile] = position(slot);
        return true;
    }

    // The first free column of the row from the left. Only a rack of more than 28 tiles leaves
    // a tile without one, and that tile stays where it is.
    void placeInFirstFree(std::size_t tile, Row row) {
        for (int column = 0; column < kRackColumns; ++column) {
            if (place(tile, {row, column})) return;
        }
    }

    std::vector<std::optional<Vec2>> take() { return std::move(m_result); }

  private:
    std::vector<std::optional<Vec2>> m_result;
    std::array<std::array<bool, kRackColumns>, 2> m_taken{};
};

}  // namespace

std::vector<std::size_t> textOrder(std::span<const std::string> chips) {
    std::vector<std::size_t> order(chips.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return chips[a] < chips[b]; });
    return order;
}

std::vector<std::optional<Vec2>> seriDiz(std::span<const std::string> sortedChips) {
    std::array<std::vector<std::size_t>, 4> byColour;
    for (std::size_t i = 0; i < sortedChips.size(); ++i) {
        const RunColour colour = runColourOf(sortedChips[i]);
        if (colour != kNoColour) byColour[colour].push_back(i);
    }
    const auto count = [&](RunColour c) { return static_cast<int>(byColour[c].size()); };

    struct Wanted {
        std::size_t tile;
        Slot slot;
    };
    std::vector<Wanted> wanted;
    const auto lay = [&](RunColour colour, Row row, int firstColumn) {
        for (int m = 0; m < count(colour); ++m) {
            wanted.push_back({byColour[colour][m], {row, firstColumn + m}});
        }
    };
    lay(kRed, kTop, 0);
    lay(kBlack, kTop, count(kRed) + 1);
    lay(kBlue, kBottom, 0);
    lay(kYellow, kBottom, count(kBlue) + 1);

    // A row of exactly 14 tiles has no room for its separating column: its last tile starts the
    // other row.
    std::optional<Wanted> moved;
    if (count(kRed) + count(kBlack) == kRackColumns && count(kBlack) > 0) {
        moved = Wanted{byColour[kBlack].back(), {kBottom, 0}};
    } else if (count(kBlue) + count(kYellow) == kRackColumns && count(kYellow) > 0) {
        moved = Wanted{byColour[kYellow].back(), {kTop, 0}};
    }

    RunsLayout layout(sortedChips.size());
    std::vector<Wanted> homeless;
    for (const Wanted& w : wanted) {
        if (moved && w.tile == moved->tile) continue;
        if (!layout.place(w.tile, w.slot)) homeless.push_back(w);
    }
    // Rows overfull beyond that, or a moved tile landing on the other row's first tile, would
    // leave tiles off the rack or stacked; they take the other row's free columns instead.
    if (moved && !layout.place(moved->tile, moved->slot)) {
        layout.placeInFirstFree(moved->tile, moved->slot.row);
    }
    for (const Wanted& w : homeless) {
        layout.placeInFirstFree(w.tile, w.slot.row == kTop ? kBottom : kTop);
    }
    return layout.take();
}

std::vector<Vec2> ciftDiz(std::span<const std::string> sortedChips) {
    std::vector<Vec2> result(sortedChips.size());
    float pairX = left;
    float singleX = right;
    float pairRow = top;
    std::size_t i = 0;
    while (i < sortedChips.size()) {
        if (i + 1 < sortedChips.size() && sortedChips[i] == sortedChips[i + 1]) {
            result[i] = {pairX, pairRow};
            result[i + 1] = {pairX + tspace, pairRow};
            pairX += tspace;
            pairRow = pairRow == top ? bottom : top;
            i += 2;
            continue;
        }
        if (singleX < left) {
            result[i] = {left, top};
            singleX = left;
        } else {
            result[i] = {singleX, bottom};
            singleX -= tspace;
        }
        ++i;
    }
    return result;
}

}  // namespace okey::rules
