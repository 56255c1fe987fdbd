#include "server/game/shuffle.h"

#include <openssl/rand.h>

#include <array>
#include <stdexcept>

namespace okey::server {
namespace {

std::mt19937_64 seededEngine(std::optional<uint64_t> seed) {
    if (seed) {
        std::seed_seq seq{static_cast<uint32_t>(*seed), static_cast<uint32_t>(*seed >> 32)};
        return std::mt19937_64(seq);
    }
    std::array<uint32_t, 16> words{};
    if (RAND_bytes(reinterpret_cast<unsigned char*>(words.data()),
                   static_cast<int>(sizeof(words))) != 1) {
        throw std::runtime_error("no random bytes from the system for shuffling");
    }
    std::seed_seq seq(words.begin(), words.end());
    return std::mt19937_64(seq);
}

}  // namespace

TileShuffler::TileShuffler(std::optional<uint64_t> seed) : m_engine(seededEngine(seed)) {}

uint64_t TileShuffler::next() {
    return m_engine();
}

std::vector<TileId> TileShuffler::shuffled() {
    std::vector<TileId> tiles = allTiles();
    // Fisher-Yates with rejection sampling, so a seed gives the same deal on every library.
    for (size_t i = tiles.size() - 1; i > 0; --i) {
        const uint64_t range = i + 1;
        const uint64_t limit = UINT64_MAX - UINT64_MAX % range;
        uint64_t r;
        do {
            r = m_engine();
        } while (r >= limit);
        std::swap(tiles[i], tiles[static_cast<size_t>(r % range)]);
    }
    return tiles;
}

}  // namespace okey::server
