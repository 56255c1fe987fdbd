#include "core/controller/functions_script.h"
#include "platform/scene/image.h"
#include "table/seat_view.h"

namespace okey {

namespace {

// The picture of a seat view: child 0 of its avatar.
Image* seatPicture(Node& seatView) {
    const NodeHandle avatar = table::occupiedChild(seatView.handle(), table::kAvatar);
    if (!avatar || avatar->childCount() == 0) return nullptr;
    return avatar->child(0)->get<Image>();
}

}  // namespace

// The own seat shows the picture the profile already holds rather than asking for it again.
void FunctionsScript::showOwnPictureOnSeat(Node& seatView) {
    const NodeHandle& profile = m_state.ProfileObject;
    if (!profile || profile->childCount() == 0) return;
    const Image* own = profile->child(0)->get<Image>();
    Image* picture = seatPicture(seatView);
    if (!own || !picture) return;
    picture->showPictureOf(*own);
}

}  // namespace okey
