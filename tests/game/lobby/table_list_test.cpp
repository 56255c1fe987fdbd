/*
 * Checks the rules of the lobby's table list: how a server entry becomes a row, how rows are
 * reused between lists, when the next list is requested, and how a row becomes a join. Entries
 * arrive entirely as text. tableListRow keeps the id and stake unformatted next to the display
 * labels, and joinFromRow later works from those stored texts and the row's visible state, not
 * from the entry. A change to what a row stores or shows can therefore change what is joined.
 */
#include "lobby/rules/table_list.h"

#include <gtest/gtest.h>

#include "core/dispatch/outgoing.h"
#include "platform/format/format_error.h"
#include "platform/format/integer_parse.h"

namespace okey::lobby {
namespace {

// A plain open table with every option off; tests copy it and change only the fields they are
// about.
TableListEntry entry() {
    return {.gameId = "8812",
            .name = "Çay Ocağı",
            .kisi = "3",
            .ucret = "25000",
            .canak = "75000",
            .seri = "0",
            .gostergeli = "0",
            .lock = "0",
            .dual = "0"};
}

TEST(TableListRow, FillsRecordAndLabelsFromTheEntry) {
    const TableListRow row = tableListRow(entry());
    // The record takes its texts untouched: nomre holds canak, uniq the gameId and chip the ucret.
    // Only stakeText gets the thousands dots.
    EXPECT_EQ(row.nomre, "75000");
    EXPECT_EQ(row.uniq, "8812");
    EXPECT_EQ(row.chip, "25000");
    EXPECT_EQ(row.nameText, "Çay Ocağı");
    EXPECT_EQ(row.playersText, "3");
    EXPECT_EQ(row.stakeText, "25.000");
    EXPECT_FALSE(row.fastIconShown);
    EXPECT_FALSE(row.indicatorIconShown);
    EXPECT_FALSE(row.locked);
    EXPECT_TRUE(row.interactable);
}

// The count is compared as text and otherwise copied, so "01" is not a single player and an empty
// count stays empty instead of throwing.
TEST(TableListRow, OnePlayerShowsADash) {
    for (const auto& [kisi, shown] :
         {std::pair{"1", "-"}, {"2", "2"}, {"4", "4"}, {"0", "0"}, {"", ""}, {"01", "01"}}) {
        TableListEntry e = entry();
        e.kisi = kisi;
        EXPECT_EQ(tableListRow(e).playersText, shown) << kisi;
    }
}

TEST(TableListRow, OptionsAreOnOnlyForTheTextOne) {
    for (const char* value : {"1", "0", "", "true", "01", " 1"}) {
        TableListEntry e = entry();
        // All four flags move together here; the entry after the loop sets seri alone to show that
        // the two icons do not share a source.
        e.seri = e.gostergeli = e.lock = e.dual = value;
        const TableListRow row = tableListRow(e);
        // Goes through string_view because == on two char pointers would compare addresses.
        const bool on = std::string_view(value) == "1";
        EXPECT_EQ(row.fastIconShown, on) << value;
        EXPECT_EQ(row.indicatorIconShown, on) << value;
        EXPECT_EQ(row.locked, on) << value;
        EXPECT_EQ(row.interactable, !on) << value;
    }
    TableListEntry fastOnly = entry();
    fastOnly.seri = "1";
    EXPECT_TRUE(tableListRow(fastOnly).fastIconShown);
    EXPECT_FALSE(tableListRow(fastOnly).indicatorIconShown);
}

// 2147483648 is one above the largest signed 32-bit number and throws like any text that is not a
// whole number. Negative stakes still pass.
TEST(TableListRow, StakeIsA32BitNumber) {
    TableListEntry e = entry();
    e.ucret = "200000000";
    EXPECT_EQ(tableListRow(e).stakeText, "200.000.000");
    e.ucret = "-5";
    EXPECT_EQ(tableListRow(e).stakeText, "-5");
    for (const char* bad : {"", "abc", "2147483648", "1.5"}) {
        e.ucret = bad;
        EXPECT_THROW(tableListRow(e), fmt::FormatError) << bad;
    }
}

// Rows below index 50 are reused and may still carry the look of an earlier list, so both values
// are always set. From 50 on, rows are new and start open: an open table gives nullopt, meaning
// nothing to set, and only a closed one gets values.
TEST(TableListRow, ReusedRowsAreSetBothWaysNewRowsOnlyWhenTheyDiffer) {
    TableListEntry open = entry();
    TableListEntry lockedDual = entry();
    lockedDual.lock = lockedDual.dual = "1";
    const TableListRow openRow = tableListRow(open);
    const TableListRow closedRow = tableListRow(lockedDual);

    for (std::size_t index : {std::size_t{0}, std::size_t{49}}) {
        EXPECT_EQ(rowOpacity(openRow, index), kOpenRowOpacity) << index;
        EXPECT_EQ(rowInteractable(openRow, index), true) << index;
        EXPECT_EQ(rowOpacity(closedRow, index), kLockedRowOpacity) << index;
        EXPECT_EQ(rowInteractable(closedRow, index), false) << index;
    }
    for (std::size_t index : {std::size_t{50}, std::size_t{59}}) {
        EXPECT_EQ(rowOpacity(openRow, index), std::nullopt) << index;
        EXPECT_EQ(rowInteractable(openRow, index), std::nullopt) << index;
        EXPECT_EQ(rowOpacity(closedRow, index), kLockedRowOpacity) << index;
        EXPECT_EQ(rowInteractable(closedRow, index), false) << index;
    }
    EXPECT_EQ(preListRowName(50), "PreList (50)");
    EXPECT_EQ(preListRowName(123), "PreList (123)");
}

// The result is a second of the minute, so it wraps at 60: 51 + 9 gives 0 and 59 + 9 gives 8.
TEST(TableList, RefreshesNineSecondsAfterEachList) {
    EXPECT_EQ(nextListRequestSecond(0), 9);
    EXPECT_EQ(nextListRequestSecond(50), 59);
    EXPECT_EQ(nextListRequestSecond(51), 0);
    EXPECT_EQ(nextListRequestSecond(59), 8);
}

// The text is read as a number, so "00" is nobody as well. An empty text is an error, not zero.
// Large counts get no thousands dots: "1250 Oyuncu".
TEST(RoomPlayerCount, EmptyForNobody) {
    EXPECT_EQ(roomPlayerCountText("0"), "");
    EXPECT_EQ(roomPlayerCountText("00"), "");
    EXPECT_EQ(roomPlayerCountText("1"), "1 Oyuncu");
    EXPECT_EQ(roomPlayerCountText("1250"), "1250 Oyuncu");
    EXPECT_THROW(roomPlayerCountText(""), fmt::FormatError);
    EXPECT_THROW(roomPlayerCountText("çok"), fmt::FormatError);
}

// A row has no field for dual, so it is read back as the opposite of interactable: the last case,
// not interactable, joins with dual on.
TEST(JoinFromRow, TakesTheOptionsTheRowShows) {
    const struct {
        bool fast, indicator, interactable;
        rules::FriendGame options;
    } cases[] = {
        {false, false, true, {.seri = false, .gostergeli = false, .dual = false}},
        {true, false, true, {.seri = true, .gostergeli = false, .dual = false}},
        {false, true, true, {.seri = false, .gostergeli = true, .dual = false}},
        {true, true, false, {.seri = true, .gostergeli = true, .dual = true}},
    };
    for (const auto& c : cases) {
        const auto join = joinFromRow({.uniq = "8812",
                                       .chip = "1500000",
                                       .fastIconShown = c.fast,
                                       .indicatorIconShown = c.indicator,
                                       .interactable = c.interactable});
        ASSERT_TRUE(join);
        EXPECT_EQ(join->options, c.options);
        EXPECT_EQ(join->gameId, "8812");
        EXPECT_EQ(join->ucret, "1500000");
        EXPECT_EQ(join->potText, "1.500.000");
    }
}

// The empty id is the mark of an unfilled row and gives no join rather than an error. Once there
// is an id, the stake must be a number, because the pot text is formatted from it.
TEST(JoinFromRow, AnEmptyRowJoinsNothingAndABadStakeThrows) {
    EXPECT_FALSE(joinFromRow({.uniq = "", .chip = "100"}));
    EXPECT_THROW(joinFromRow({.uniq = "8812", .chip = ""}), fmt::FormatError);
    EXPECT_EQ(joinStakeText("5000000000"), "5.000.000.000");  // 64-bit, unlike the list label
    EXPECT_THROW(joinStakeText("5e9"), fmt::FormatError);
}

// Follows one entry through the whole chain. It works only because the row stores "8812" and
// "25000" unformatted: the id must still parse as a 64-bit number for the wire message, and the
// stake is formatted again here.
TEST(JoinFromRow, AListEntryJoinsWithItsOwnTableIdAndStake) {
    TableListEntry e = entry();
    e.seri = "1";
    const TableListRow row = tableListRow(e);
    const auto join = joinFromRow({.uniq = row.uniq,
                                   .chip = row.chip,
                                   .fastIconShown = row.fastIconShown,
                                   .indicatorIconShown = row.indicatorIconShown,
                                   .interactable = row.interactable});
    ASSERT_TRUE(join);
    EXPECT_EQ(wire::joinTable(fmt::parseInt64(join->gameId)), R"({"jg":8812})");
    EXPECT_EQ(joinStakeText(join->ucret), "25.000");
}

}  // namespace
}  // namespace okey::lobby
