#include <stdexcept>
#include <string>
#include <vector>

#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "platform/format/integer_parse.h"
#include "platform/scene/image.h"
#include "platform/tween/tweener.h"
#include "table/rules/mini_rack.h"
#include "table/rules/seats.h"
#include "table/rules/tile_face.h"

// A finished hand shown on the small rack beside the seat that played it ("mini").
namespace okey {

using namespace scene_access;

namespace {

// The congratulation button and the shelf's shine stay; every later child is a shown tile.
constexpr int kFixedMiniChildren = 2;
constexpr double kMiniDropSeconds = 0.4;

// The tile ids of one group, each checked, so that a bad id refuses the message before the
// previous display is cleared.
std::vector<int> tileIds(const json::Value& group) {
    std::vector<int> ids;
    ids.reserve(group.count());
    for (std::size_t k = 0; k < group.count(); ++k) {
        const int id = group.at(k).toInt();
        (void)rules::faceOf(id);  // throws for ids outside 1..106
        ids.push_back(id);
    }
    return ids;
}

void layGroup(FunctionsScript& game, const std::vector<int>& ids, Vec2 origin) {
    const std::vector<rules::MiniTile> places = rules::miniHand(ids.size(), origin.x, origin.y);
    for (std::size_t k = 0; k < ids.size(); ++k) {
        Node& tile = game.makeMiniTile(ids[k], places[k].position);
        if (Image* body = tile.get<Image>()) body->setRaycastTarget(false);
        // The small rack is not turned, so a turn about the world's z is one about its own.
        if (places[k].tilted) tile.setRotationZ(tile.rotationZ() + rules::kMiniTiltDegrees);
    }
}

}  // namespace

void FunctionsScript::miniHand(const json::Value& group, float x, float y) {
    layGroup(*this, tileIds(group), {x, y});
}

void FunctionsScript::showHand(const json::Value& msg) {
    FunctionsState& s = m_state;
    // Everything the message carries is read and checked before the table changes.
    const json::Value groupList = msg["mini"];
    std::vector<std::vector<int>> groups;
    std::vector<std::size_t> sizes;
    for (std::size_t g = 0; g < groupList.count(); ++g) {
        groups.push_back(tileIds(groupList.at(g)));
        sizes.push_back(groups.back().size());
    }
    const std::vector<int> apart = tileIds(msg["b"]);
    const std::string p = msg.text("p");
    const std::uint8_t seat = fmt::parseByte(p);
    if (seat < 1 || seat > rules::kSeats) throw std::out_of_range("hand shown for seat " + p);
    const NodeHandle& view = s.playersObjArr[seat - 1];
    // Checks its own turn member before it changes anything.
    whosTurn(msg["x"]);

    s.playing = false;
    if (s.seat != 0) s.woncount = 0;
    m_services.audio.play("Audio/finish");
    setShown(s.istakaMiniObj, true);
    Node* rack = s.istakaMiniObj.get();

    while (rack->childCount() > kFixedMiniChildren)
        m_services.scene.destroy(*rack->child(rack->childCount() - 1));
    for (const rules::MiniGroupPlace& place : rules::miniPlacement(sizes))
        layGroup(*this, groups[place.group], place.origin);
    layGroup(*this, apart, rules::kMiniApartOrigin);

    if (!view) return;
    const Vec2 seatAt{view->localPosition().x, view->localPosition().y};
    const Vec2 start = rules::miniRackStart(seatAt);
    Tweener& tweener = m_services.tweener;
    // A drop still under way from the previous hand would pull the rack to the old seat.
    tweener.killAll(*rack);
    rack->setLocalPosition({start.x, start.y, rack->localPosition().z});
    tweener.localMoveY(*rack, rules::miniRackRestY(seatAt), kMiniDropSeconds).ease(Ease::InOutCirc);
}

}  // namespace okey
