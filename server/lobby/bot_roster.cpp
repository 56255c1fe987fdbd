/*
 * Hands out bot accounts from a free list filled from the database and creates accounts once it
 * runs dry. One mutex covers the list and the name seed.
 */
#include "server/lobby/bot_roster.h"

#include "server/lobby/names.h"

namespace okey::server {

namespace {
constexpr int64_t kBotStartChips = 1000000;
}

BotRoster::BotRoster(Database& db, uint64_t nameSeed) : m_db(db), m_nameSeed(nameSeed) {
    for (const auto& bot : db.bots()) m_free.push_back(bot.id);
}

Account BotRoster::acquire() {
    std::lock_guard lock(m_mutex);
    if (!m_free.empty()) {
        const int64_t id = m_free.back();
        m_free.pop_back();
        if (auto account = m_db.account(id)) return *account;
    }
    // Attempts 0 to 50 swallow a failure and go on with the next seed; the 52nd failure is
    // rethrown.
    for (int attempt = 0;; ++attempt) {
        m_nameSeed = m_nameSeed * 6364136223846793005ULL + 1442695040888963407ULL;
        try {
            return m_db.createBot(botName(m_nameSeed >> 20), kBotStartChips);
        } catch (const std::exception&) {
            // The name was taken; the next one differs.
            if (attempt > 50) throw;
        }
    }
}

void BotRoster::release(int64_t account) {
    std::lock_guard lock(m_mutex);
    m_free.push_back(account);
}

}  // namespace okey::server
