#pragma once

#include <cstdint>
#include <string_view>

#include "core/rules/table_options.h"

// The request to open a table of one's own, and the server's answers to it and to a join.
namespace okey::lobby {

inline constexpr std::string_view kNotEnoughChipsText = "Yetersiz puan";
inline constexpr std::string_view kStakeRefusedText =
    "Giremezsin en fazla puanının yarısı olabilir.";
inline constexpr std::string_view kHandRunningText = "Lütfen oyunun bitmesini bekleyin.";

// `CreateReq`: what the creation message carries.
struct CreateRequest {
    std::int64_t ucret = 0;
    rules::FriendGame options;
    // The stake is above half the chips. The request still goes out: the server decides, and
    // refuses it with "hf".
    bool notEnoughChips = false;
};

// `stake` from the slider (`sliderStake`); the options from the panel's three toggles.
CreateRequest createRequest(std::int64_t stake, const rules::FriendGame& options,
                            std::int64_t chips);

}  // namespace okey::lobby
