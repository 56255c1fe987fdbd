#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace okey::server {

// Every player's chips, ordered, so a place among all players costs a logarithm instead of a
// count over the accounts table. It mirrors committed balances only: the store hands it a
// transaction's changes after the commit.
class ChipRanks {
  public:
    ChipRanks();
    ~ChipRanks();
    ChipRanks(const ChipRanks&) = delete;
    ChipRanks& operator=(const ChipRanks&) = delete;

    void place(int64_t player, int64_t chips);
    // How many players hold more than `chips`.
    int64_t above(int64_t chips) const;

  private:
    struct Tree;
    std::unique_ptr<Tree> m_tree;
    std::unordered_map<int64_t, int64_t> m_chips;
};

}  // namespace okey::server
