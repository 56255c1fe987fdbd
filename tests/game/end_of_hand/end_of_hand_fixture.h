#pragma once

#include <string>
#include <vector>

#include "tests/game/table_scene/table_fixture.h"

namespace okey::test {

// Seated at seat 1 of a table of four, the seat views turned into place.
class EndOfHandTest : public TableTest {
  protected:
    void seatedAmongFour(std::string_view ownScore = "50000") {
        atTable();
        receive(players({player(1, "Ayşe", "9001", "77", ownScore), player(2, "Ali", "501", "2"),
                         player(3, "Veli", "502", "3"), player(4, "Can", "503", "4")}));
        run(0.6);
        ws->clearSent();
    }

    Node& miniRack() { return *st().istakaMiniObj.get(); }
    // The shown tiles, in the order they were laid.
    std::vector<Node*> shownTiles() {
        std::vector<Node*> tiles;
        for (int i = 2; i < miniRack().childCount(); ++i) tiles.push_back(miniRack().child(i));
        return tiles;
    }
    std::string topNotice() { return st().ToastObj->child(0)->get<Label>()->text(); }
    std::string chipButton() { return labelOf(st().ChipButton); }
    std::string labelOf(const NodeHandle& n) { return n->getInChildren<Label>()->text(); }
    bool ringShows() { return st().woncircleobj->active(); }
};

// A JSON array of tile ids.
inline std::string idList(const std::vector<int>& ids) {
    std::string out = "[";
    for (std::size_t k = 0; k < ids.size(); ++k) out += (k ? "," : "") + std::to_string(ids[k]);
    return out + "]";
}

}  // namespace okey::test
