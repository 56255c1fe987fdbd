#pragma once

#include <vector>

#include "server/store/sql.h"

// The store's schema as numbered steps, one list per database engine; a database records the
// last step it has taken in its table schema_version.
namespace okey::server {

struct Migration {
    int version = 0;  // 1, 2, 3... in order, never renumbered once released
    void (*apply)(SqlConnection* db) = nullptr;
};

// Takes the steps after the database's version, in order, in one transaction with the new
// version: a failing step leaves the database as it was. Throws SqlError then, and when the
// database is of a version newer than `steps` knows (a server older than its data). Returns the
// version reached.
int migrate(SqlConnection* db, const std::vector<Migration>& steps);

// SQLite's steps. The first makes today's tables in a new file, and brings a file of a server
// from before the numbered steps (any of its columns added later missing) to them in place.
const std::vector<Migration>& sqliteMigrations();
// PostgreSQL's: the same tables and columns.
const std::vector<Migration>& postgresMigrations();

}  // namespace okey::server
