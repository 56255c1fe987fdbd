#pragma once

#include <cstdint>

#include "server/store/database.h"
#include "server/store/sql.h"

// What the store's files (connection, accounts, ledger, statistics) share.
namespace okey::server {

// A movement the database refused: the account's stored balance did not cover what it takes
// (another node took the chips first). The write fails as any other.
class ShortOfChips : public SqlError {
  public:
    using SqlError::SqlError;
};

// A write transaction of the store that runs at once. What it moved reaches the balances in
// memory (and the ranks) once it has committed, as changes rather than values, so movements
// queued meanwhile stay counted; a rolled-back write leaves no trace there.
class Database::Write {
  public:
    explicit Write(Database& db) : m_db(db), m_tx(db.m_db) {
        m_db.m_changedChips.clear();
        m_db.m_writing = true;
    }
    ~Write() {
        m_db.m_changedChips.clear();
        m_db.m_writing = false;
    }
    Write(const Write&) = delete;
    Write& operator=(const Write&) = delete;

    void commit() {
        m_tx.commit();
        std::lock_guard held(m_db.m_heldMutex);
        m_db.applyChangedLocked(m_db.m_changedChips);
    }

  private:
    Database& m_db;
    Transaction m_tx;
};

}  // namespace okey::server
