#include <algorithm>
#include <cstddef>

#include "core/controller/functions_script.h"
#include "platform/scene/label.h"
#include "table/tile_state.h"

namespace okey {

// Each slot of the panel mirrors the discarded tile at its place in endTilesArr: the number in
// its colour, and the face mark hidden for the okey only. The mark is set both ways, so a slot
// that once showed the okey shows the next tile there (in this hand or a later one) as it is.
void FunctionsScript::YerdekiTaslar() {
    const FunctionsState& s = m_state;
    Node* content = s.CiftGitContent.get();
    const std::size_t n =
        std::min(static_cast<std::size_t>(content->childCount()), s.endTilesArr.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Node* tile = s.endTilesArr[i].get();
        if (!tile) continue;
        Node& slot = *content->child(static_cast<int>(i));
        const bool faceShown = table::faceShown(*tile);
        if (slot.childCount() > 0) slot.child(0)->setActive(faceShown);
        const Label* number = tile->getInChildren<Label>();
        if (Label* shown = slot.getInChildren<Label>(); number && shown) {
            shown->setText(number->text());
            shown->setColor(number->color());
        }
        slot.setActive(true);
    }
}

}  // namespace okey
