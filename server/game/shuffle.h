#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "server/game/tiles.h"

namespace okey::server {

// A generator seeded from the system's cryptographic source, or from a fixed seed so that a test
// can replay a game.
class TileShuffler {
  public:
    explicit TileShuffler(std::optional<uint64_t> seed);
    std::vector<TileId> shuffled();
    uint64_t next();

  private:
    std::mt19937_64 m_engine;
};

// A deck whose top is stacked for tests and demos: `top` comes off first, in its order (so its
// first tile is the indicator, the next fifteen the first player's rack, then fourteen for each
// next player); the tiles it leaves out lie shuffled beneath. `top` holds distinct valid ids.
std::vector<TileId> stackedDeck(const std::vector<TileId>& top, TileShuffler& shuffler);

// Deals stacked decks one after the other (one dealer per table: it is not shared between
// threads); an empty `top` gives no dealer, so the table shuffles as usual.
std::function<std::vector<TileId>()> stackedDealer(std::vector<TileId> top,
                                                   std::optional<uint64_t> seed);

}  // namespace okey::server
