#pragma once

#include <array>
#include <cstdint>
#include <optional>

// The gifts a player can send at a table. Nothing here but numbers, so a test of the client's
// layout can include it and hold the gift panel's price labels against it.
namespace okey::server::gifts {

// In gift order: the price of gift id 1 first. The client shows (and subtracts) the price
// written on each choice of its gift panel; the server charges these. The two must agree.
inline constexpr std::array<int64_t, 14> kPrices = {
    100, 200, 300, 400, 500, 750, 1000, 1500, 2000, 2500, 3000, 5000, 10000, 25000,
};

// Gifts one sender may send at a table from one deal to the next; the next is answered "gx".
inline constexpr int kPerHand = 10;

// Nothing for an id the panel has no choice for.
constexpr std::optional<int64_t> priceOf(int64_t id) {
    if (id < 1 || id > static_cast<int64_t>(kPrices.size())) return std::nullopt;
    return kPrices[static_cast<size_t>(id - 1)];
}

}  // namespace okey::server::gifts
