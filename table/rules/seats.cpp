#include "table/rules/seats.h"

#include <stdexcept>
#include <string>

#include "platform/format/integer_parse.h"

namespace okey::rules {
namespace {

int checkedSeat(int seat, const char* what) {
    if (seat < 1 || seat > kSeats) {
        throw std::out_of_range(std::string(what) + " out of 1..4: " + std::to_string(seat));
    }
    return seat;
}

}  // namespace

SeatPlace seatPlace(int ownSeat, int viewSeat) {
    const int bottomSeat = ownSeat == 0 ? 1 : checkedSeat(ownSeat, "own seat");
    checkedSeat(viewSeat, "seat");
    return static_cast<SeatPlace>((viewSeat - bottomSeat + kSeats) % kSeats);
}

bool seatViewShown(int viewSeat, bool dual) {
    checkedSeat(viewSeat, "seat");
    return !(dual && (viewSeat == 2 || viewSeat == 4));
}

int PlayerLoc(std::string_view f) {
    if (f == "2") return 2;
    if (f == "3") return 3;
    if (f == "4") return 4;
    return 1;
}

PutSpot putLoc(const Discard& discard, const TableView& table) {
    if (table.seat == 0) {
        if (discard.t == "1") return PutSpot::Put1;
        if (discard.t == "2") return PutSpot::Put2;
        if (discard.t == "3") return PutSpot::Put3;
        return PutSpot::Put4;
    }
    if (table.playerLen == 2) return PutSpot::Put1;
    const int next = fmt::parseInt32(discard.t);
    if (next == table.seat) return PutSpot::Put1;
    if (table.playerLen < 3) return PutSpot::Put4;
    // A discard from the right-hand player to the one at the top lands on the spot between them;
    // every other discard not passed to us lands on the fourth spot.
    const int from = checkedSeat(fmt::parseInt32(discard.f), "discarding seat");
    checkedSeat(next, "next seat");
    if (table.viewY[from - 1] != table.sagPY || table.viewY[next - 1] != table.ustPY) {
        return PutSpot::Put4;
    }
    return PutSpot::Put3;
}

}  // namespace okey::rules
