/*
 * Builds a table-creation request and flags, without refusing, a stake above half the chips,
 * truncated: with 1001 chips, 500 passes and 501 is flagged.
 */
#include "lobby/rules/create_request.h"

namespace okey::lobby {

CreateRequest createRequest(std::int64_t stake, const rules::FriendGame& options,
                            std::int64_t chips) {
    return {.ucret = stake, .options = options, .notEnoughChips = chips / 2 < stake};
}

}  // namespace okey::lobby
