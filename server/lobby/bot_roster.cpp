/*
 * Lends out bot accounts, keeping each in either the free list or the busy map under one mutex, so
 * none is lent twice before its release.
 */
#include "server/lobby/bot_roster.h"

#include "server/lobby/names.h"

namespace okey::server {

namespace {
constexpr int64_t kBotStartChips = 1000000;
}

BotRoster::BotRoster(Database& db, uint64_t nameSeed) : m_db(db), m_nameSeed(nameSeed) {
    m_free = db.bots();
}

Account BotRoster::acquire() {
    std::lock_guard lock(m_mutex);
    if (!m_free.empty()) {
        Account bot = m_free.back();
        m_free.pop_back();
        // The listed copy dates from loading or its last loan, so its chips may be stale.
        bot.chips = m_db.balance(bot.id);
        m_busy.emplace(bot.id, bot);
        return bot;
    }
    // Attempts count from 0, so the 52nd failure in a row is rethrown.
    for (int attempt = 0;; ++attempt) {
        // Stepping the seed, which wraps at 64 bits, gives each retry new input; the shift below
        // drops the low bits, the least random of such a generator.
        m_nameSeed = m_nameSeed * 6364136223846793005ULL + 1442695040888963407ULL;
        try {
            const Account bot = m_db.createBot(botName(m_nameSeed >> 20), kBotStartChips);
            m_busy.emplace(bot.id, bot);
            return bot;
        } catch (const std::exception&) {
            // The name was taken; the next one differs.
            if (attempt > 50) throw;
        }
    }
}

void BotRoster::release(int64_t account) {
    std::lock_guard lock(m_mutex);
    const auto it = m_busy.find(account);
    // A repeated release stops here and cannot list the bot twice.
    if (it == m_busy.end()) return;
    m_free.push_back(it->second);
    m_busy.erase(it);
}

}  // namespace okey::server
