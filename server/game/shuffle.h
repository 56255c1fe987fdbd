#pragma once

#include <cstdint>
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

}  // namespace okey::server
