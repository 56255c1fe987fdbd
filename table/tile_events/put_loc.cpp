#include <string>

#include "core/controller/functions_script.h"
#include "table/rules/seats.h"
#include "table/seat_view.h"

namespace okey {

Vec3 FunctionsScript::putLoc(const json::Value& msg) const {
    const FunctionsState& s = m_state;
    const std::string f = msg.text("f");
    const std::string t = msg.text("t");
    rules::TableView table{
        .seat = s.seat, .playerLen = s.playerLen, .sagPY = s.sagP.y, .ustPY = s.ustP.y};
    // The views are read where they rest, not where they are drawn this instant: the turn ring's
    // nudge, or the turn of the views at sitting down, would send a discard made during it to
    // the wrong spot.
    for (int seat = 1; seat <= rules::kSeats; ++seat)
        table.viewY[seat - 1] = table::placePosition(s, rules::seatPlace(s.seat, seat)).y;
    const NodeHandle* spot = &s.Put4;
    switch (rules::putLoc({f, t}, table)) {
        case rules::PutSpot::Put1:
            spot = &s.Put1;
            break;
        case rules::PutSpot::Put2:
            spot = &s.Put2;
            break;
        case rules::PutSpot::Put3:
            spot = &s.Put3;
            break;
        case rules::PutSpot::Put4:
            break;
    }
    return *spot ? (*spot)->position() : Vec3{};
}

}  // namespace okey
