/*
 * Produces whole decks, either fully shuffled or with chosen tiles on top. One engine runs through
 * all calls, so successive decks differ, and a fixed seed repeats the whole sequence only if the
 * calls come in the same order.
 */
#include "server/game/shuffle.h"

#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>

namespace okey::server {
namespace {

std::mt19937_64 seededEngine(std::optional<uint64_t> seed) {
    if (seed) {
        // A seed sequence keeps 32 bits of each value, so the seed goes in as two halves.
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
        // The limit is a multiple of the range, so each remainder is equally likely. With draws of
        // 0 to 9 and a range of 4 it would be 8: 8 and 9 are drawn again.
        const uint64_t limit = UINT64_MAX - UINT64_MAX % range;
        uint64_t r;
        do {
            r = m_engine();
        } while (r >= limit);
        std::swap(tiles[i], tiles[static_cast<size_t>(r % range)]);
    }
    return tiles;
}

std::vector<TileId> stackedDeck(const std::vector<TileId>& top, TileShuffler& shuffler) {
    std::vector<TileId> deck;
    for (TileId tile : shuffler.shuffled()) {
        if (std::find(top.begin(), top.end(), tile) == top.end()) deck.push_back(tile);
    }
    // The pile's top is its back.
    deck.insert(deck.end(), top.rbegin(), top.rend());
    // A tile repeated in `top` is left out once but added twice, which makes the deck too long.
    if (deck.size() != allTiles().size()) {
        throw std::invalid_argument("a stacked deck takes each tile at most once");
    }
    return deck;
}

std::function<std::vector<TileId>()> stackedDealer(std::vector<TileId> top,
                                                   std::optional<uint64_t> seed) {
    if (top.empty()) return {};
    auto shuffler = std::make_shared<TileShuffler>(seed);
    // Copies of this function share one engine, so each call moves on to another shuffle beneath
    // the same top.
    return [top = std::move(top), shuffler] { return stackedDeck(top, *shuffler); };
}

}  // namespace okey::server
