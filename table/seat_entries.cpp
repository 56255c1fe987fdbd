/*
 * Reads both server lists into plain structs, one per element and in list order, touching nothing
 * but the vector it returns.
 */
#include "table/seat_entries.h"

#include "core/rules/short_texts.h"
#include "platform/format/integer_parse.h"
#include "platform/format/thousands.h"
#include "table/rules/seats.h"

namespace okey::table {

std::vector<PlayerEntry> playerEntries(const json::Value& list) {
    std::vector<PlayerEntry> entries;
    for (std::size_t i = 0; i < list.count(); ++i) {
        const json::Value e = list[i];
        PlayerEntry entry;
        entry.p = fmt::parseInt32(e.text("p"));
        entry.name = e.text("name");
        entry.score = e.text("score");
        entry.uid = e.text("uid");
        entry.pid = e.text("pid");
        entry.mobile = e.text("m") == "1";
        // With p = 0 or 5 the texts are still kept, but the score is not parsed and both chip
        // strings stay empty.
        if (entry.p >= 1 && entry.p <= rules::kSeats) {
            entry.chipLabel = rules::subScore(entry.score);
            entry.chipButton = fmt::formatThousands(fmt::parseInt64(entry.score));
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<SpectatorEntry> spectatorEntries(const json::Value& list) {
    std::vector<SpectatorEntry> entries;
    for (std::size_t i = 0; i < list.count(); ++i) {
        const json::Value e = list[i];
        // The values follow the field order of `SpectatorEntry`; all four are strings, so a
        // swapped pair would still compile.
        entries.push_back({e.text("name"), e.text("uid"), e.text("pid"), e.text("score")});
    }
    return entries;
}

}  // namespace okey::table
