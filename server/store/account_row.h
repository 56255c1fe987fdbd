#pragma once

#include "server/store/database.h"
#include "server/store/sql.h"

namespace okey::server {

// The columns of an account in a query that names the accounts table "a", in the order
// `accountAt` reads them.
inline constexpr const char* kAccountColumns = "a.id, a.name, a.chips, a.bot, a.social_id";

// The account whose columns (kAccountColumns) start at `first` in the current row.
inline Account accountAt(const Statement& row, int first = 0) {
    Account a;
    a.id = row.integer(first);
    a.name = row.text(first + 1);
    a.chips = row.integer(first + 2);
    a.bot = row.integer(first + 3) != 0;
    a.socialId = row.isNull(first + 4) ? 0 : static_cast<uint64_t>(row.integer(first + 4));
    return a;
}

}  // namespace okey::server
