/*
 * Converts between the server's text fields, the look of a list row and the join a tapped row
 * stands for, without touching the scene. tableListRow goes from entry to row, and joinFromRow
 * goes back from the row's icons and interactivity to the options.
 */
#include "lobby/rules/table_list.h"

#include "platform/format/integer_parse.h"
#include "platform/format/thousands.h"

namespace okey::lobby {

TableListRow tableListRow(const TableListEntry& entry) {
    return {.nomre = entry.canak,
            .uniq = entry.gameId,
            .chip = entry.ucret,
            .nameText = entry.name,
            // A table with only its owner at it shows "-" rather than a count.
            .playersText = entry.kisi == "1" ? "-" : entry.kisi,
            .stakeText = fmt::formatThousands(fmt::parseInt32(entry.ucret)),
            .fastIconShown = entry.seri == "1",
            .indicatorIconShown = entry.gostergeli == "1",
            .locked = entry.lock == "1",
            .interactable = entry.dual != "1"};
}

std::optional<float> rowOpacity(const TableListRow& row, std::size_t index) {
    // The lock is tested first, so it dims a row at any index. An open row 49 is reset to 0.94, as
    // an earlier list may have dimmed it; an open row 50 is left alone.
    if (row.locked) return kLockedRowOpacity;
    if (index < kReusableListRows) return kOpenRowOpacity;
    return std::nullopt;
}

std::optional<bool> rowInteractable(const TableListRow& row, std::size_t index) {
    if (!row.interactable) return false;
    if (index < kReusableListRows) return true;
    return std::nullopt;
}

std::string preListRowName(std::size_t index) {
    return "PreList (" + std::to_string(index) + ")";
}

int nextListRequestSecond(int second) {
    // The remainder carries past the minute: second 55 gives 64 % 60 = 4.
    return (second + 9) % 60;
}

std::string roomPlayerCountText(std::string_view count) {
    // The number serves to test for zero and to reject bad text; the label keeps the text as
    // received, so "12" gives "12 Oyuncu".
    if (fmt::parseInt64(count) == 0) return {};
    return std::string(count) + " Oyuncu";
}

std::optional<TableJoin> joinFromRow(const TappedRow& row) {
    if (row.uniq.empty()) return std::nullopt;
    // A row is made non-interactable exactly when its entry is a two-player table, so that flag
    // gives `dual` back.
    return TableJoin{.options = {.seri = row.fastIconShown,
                                 .gostergeli = row.indicatorIconShown,
                                 .dual = !row.interactable},
                     .gameId = row.uniq,
                     .ucret = row.chip,
                     .potText = joinStakeText(row.chip)};
}

std::string joinStakeText(std::string_view ucret) {
    return fmt::formatThousands(fmt::parseInt64(ucret));
}

}  // namespace okey::lobby
