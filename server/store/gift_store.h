#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "server/store/database.h"

namespace okey::server {

// One gift sent at a table.
struct GiftSent {
    int64_t at = 0;  // Unix seconds
    int64_t from = 0;
    int64_t to = 0;
    int64_t gift = 0;  // its number on the gift panel, 1..14
    int64_t price = 0;
    int64_t tableId = 0;
};

// Gifts: the price leaves the sender for the house (ledger reason "gift") and the gift is kept
// beside it, in one transaction. Shares the store's connection and lock.
class GiftStore {
  public:
    explicit GiftStore(Database& store);

    // The sender's balance after, or nothing when he holds less than the price (nothing is
    // written then).
    std::optional<int64_t> send(const GiftSent& gift);
    // The same through the store's writer: false when he holds less than the price (nothing is
    // queued then); else the price is taken at once and `written` tells of the commit (a failed
    // one gives it back).
    bool send(const GiftSent& gift, Database::Written written);
    // The newest first.
    std::vector<GiftSent> recent(size_t limit);

  private:
    Database& m_store;
};

}  // namespace okey::server
