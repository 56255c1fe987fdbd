/*
 * Turns a count of consecutive wins into a colour-tagged chat line and a plain notice, choosing
 * the wording by the count and keeping no state between calls.
 */
#include "table/end_of_hand/win_streak.h"

namespace okey::table {

std::optional<StreakTexts> winStreakTexts(int woncount) {
    // Zero and negative counts end here too, so the switch below sees only 2 and up.
    if (woncount <= 1) return std::nullopt;
    const std::string n = std::to_string(woncount);
    const auto line = [](const std::string& text) { return "<color=#ffffff>" + text + "</color>"; };
    switch (woncount) {
        case 2:
            return StreakTexts{line(n + " el üst üste kazanç."), n + " el üst üste kazanç"};
        case 3:
            return StreakTexts{line(n + " el üst üste kazanç, çok iyi!"),
                               n + " el üst üste kazanç, çok iyi!"};
        case 4:
            return StreakTexts{line(n + " el üst üste kazanç, inanılmaz!"),
                               n + " el üst üste kazanç, mükemmel!"};
        case 5:
            return StreakTexts{line(n + " el üst üste kazanç, sonraki el?"),
                               n + " el üst üste kazanç, sistem size çalışıyor"};
        // Six and up share this wording; 7 gives "7. eldir yenilmediniz..." inside the colour tag
        // for the log.
        default:
            return StreakTexts{line(n + ". eldir yenilmediniz..."),
                               n + " eldir yenilmediniz, şanslı gün"};
    }
}

}  // namespace okey::table
