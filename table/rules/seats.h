#pragma once

#include <array>
#include <string_view>

// Where the four seat views sit and where discards land. Server seats 1..4 are fixed per table;
// each client turns the views so that its own seat is drawn at the bottom and the others follow
// to the right, the top and the left. Seat view i always shows server seat i.
namespace okey::rules {

inline constexpr int kSeats = 4;

// The four authored seat positions `altP`, `sagP`, `ustP`, `solP`.
enum class SeatPlace { bottom, right, top, left };

// ownSeat 0 (watching, or not at a table) keeps the authored layout, the same as sitting at 1.
// Seats out of range throw std::out_of_range.
SeatPlace seatPlace(int ownSeat, int viewSeat);

// `isDualGame`: a two-player table seats its players opposite each other, so the right and left
// views (seats 2 and 4) are hidden.
bool seatViewShown(int viewSeat, bool dual);

// `PlayerLoc`: the seat view a flying tile starts from or goes to; "f" names it as text, and any
// value other than "1".."4" selects view 1.
int PlayerLoc(std::string_view f);

// The four discard spots. For a seated player `Put1` receives the discards passed to him and
// `Put2` is his own spot (own discards never go through putLoc).
enum class PutSpot { Put1, Put2, Put3, Put4 };

struct Discard {
    std::string_view f;  // seat that discarded, as the message gives it
    std::string_view t;  // seat whose turn comes next
};

// What putLoc reads from the table: the own seat (0 when watching), the seated players and the
// current local y of the views against the authored right and top positions. The rule compares
// these ys exactly, like the rest of the layout.
struct TableView {
    int seat = 0;
    int playerLen = 0;
    std::array<float, kSeats> viewY{};  // seat views 1..4
    float sagPY = 0;
    float ustPY = 0;
};

// `putLoc`: the spot where another player's discard lands. A seat that must name a view and is
// not 1..4 throws std::out_of_range; one that is not a number throws fmt::FormatError.
PutSpot putLoc(const Discard& discard, const TableView& table);

}  // namespace okey::rules
