#pragma once

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace okey::server::testing_support {

// One of SQLite's named in-memory databases, which every connection of the process that opens
// its name shares: a store opened at `uri()` writes into it. It lasts while this holds it open.
class MemoryDatabase {
  public:
    explicit MemoryDatabase(const std::string& name) : m_uri("file:/" + name + "?vfs=memdb") {
        if (sqlite3_open_v2(m_uri.c_str(), &m_db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI,
                            nullptr) != SQLITE_OK) {
            sqlite3_close(m_db);
            throw std::runtime_error("cannot open " + m_uri);
        }
    }
    ~MemoryDatabase() { sqlite3_close(m_db); }
    MemoryDatabase(const MemoryDatabase&) = delete;
    MemoryDatabase& operator=(const MemoryDatabase&) = delete;

    const std::string& uri() const { return m_uri; }

    // Makes this database a page-for-page copy of `from`: a copy of a migrated store costs
    // a few page copies where making its tables costs a parse of every statement.
    void copyFrom(const MemoryDatabase& from) {
        sqlite3_backup* backup = sqlite3_backup_init(m_db, "main", from.m_db, "main");
        if (backup == nullptr) throw std::runtime_error(sqlite3_errmsg(m_db));
        const int stepped = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        if (stepped != SQLITE_DONE) throw std::runtime_error("cannot copy " + from.m_uri);
    }

  private:
    std::string m_uri;
    sqlite3* m_db = nullptr;
};

}  // namespace okey::server::testing_support
