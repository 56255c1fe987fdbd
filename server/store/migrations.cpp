/*
 * Brings a database up to the last numbered step within one transaction.
 */
#include "server/store/migrations.h"

#include <string>

namespace okey::server {

int migrate(SqlConnection* db, const std::vector<Migration>& steps) {
    Transaction tx(db);
    // Taken before the version is read, so two servers starting together don't both apply the same
    // steps.
    db->lockSchema();
    execute(db, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    int version = 0;
    {
        Statement q(db, "SELECT MAX(version) FROM schema_version");
        if (q.step() && !q.isNull(0)) version = static_cast<int>(q.integer(0));
    }
    // The list must ascend, since its last entry counts as the highest. With steps 1 to 4 and a
    // database at 2, steps 3 and 4 run and 4 is recorded.
    const int known = steps.empty() ? 0 : steps.back().version;
    if (version > known) {
        throw SqlError("the database is of schema version " + std::to_string(version) +
                       ", newer than this server's " + std::to_string(known));
    }
    if (version == known) return version;
    for (const Migration& step : steps) {
        if (step.version <= version) continue;
        step.apply(db);
    }
    execute(db, "DELETE FROM schema_version");
    Statement record(db, "INSERT INTO schema_version (version) VALUES (?)");
    record.bind(1, static_cast<int64_t>(known)).run();
    tx.commit();
    return known;
}

}  // namespace okey::server
