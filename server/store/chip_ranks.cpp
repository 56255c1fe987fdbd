#include "server/store/chip_ranks.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <functional>
#include <limits>
#include <utility>

namespace okey::server {

// libstdc++'s policy tree keeps each subtree's size, which answers "how many keys before this
// one" in logarithmic time. Keys are (chips, player), so equal balances stay apart.
struct ChipRanks::Tree {
    using Key = std::pair<int64_t, int64_t>;
    __gnu_pbds::tree<Key, __gnu_pbds::null_type, std::less<Key>, __gnu_pbds::rb_tree_tag,
                     __gnu_pbds::tree_order_statistics_node_update>
        keys;
};

ChipRanks::ChipRanks() : m_tree(std::make_unique<Tree>()) {}
ChipRanks::~ChipRanks() = default;

void ChipRanks::place(int64_t player, int64_t chips) {
    auto [it, added] = m_chips.try_emplace(player, chips);
    if (!added) {
        if (it->second == chips) return;
        m_tree->keys.erase({it->second, player});
        it->second = chips;
    }
    m_tree->keys.insert({chips, player});
}

int64_t ChipRanks::above(int64_t chips) const {
    if (chips == std::numeric_limits<int64_t>::max()) return 0;
    const auto atOrBelow =
        m_tree->keys.order_of_key({chips + 1, std::numeric_limits<int64_t>::min()});
    return static_cast<int64_t>(m_tree->keys.size() - atOrBelow);
}

}  // namespace okey::server
