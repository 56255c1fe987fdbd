#pragma once

#include <string>

#include "server/store/sql.h"

namespace okey::server {

// Adds a column that tables of an older server lack; nothing when it is there already. The
// names are the code's own, never outside input.
inline void addColumnUnlessPresent(SqlConnection* db, const std::string& table,
                                   const std::string& column, const std::string& definition) {
    try {
        Statement probe(db, "SELECT " + column + " FROM " + table + " LIMIT 0");
        return;
    } catch (const SqlError&) {
    }
    execute(db, ("ALTER TABLE " + table + " ADD COLUMN " + column + " " + definition).c_str());
}

}  // namespace okey::server
