#include "lobby/rules/create_slider.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/format/thousands.h"

namespace okey::lobby {
namespace {

// Rooms "1" and "2" have a fixed maximum; the others take `CreateSliderMax`.
struct RoomSlider {
    std::string_view room;
    float minValue;
    std::optional<float> fixedMax;
    float step;
};

constexpr RoomSlider kRoomSliders[] = {
    {"1", 5, 100, 5},
    {"2", 100, 500, 50},
    {"3", 10000, std::nullopt, 1000},
    {"4", 100000, std::nullopt, 10000},
    {"5", 200000, std::nullopt, 50000},
    {"6", 1000000, std::nullopt, 500000},
};

const RoomSlider* roomSlider(std::string_view room) {
    for (const auto& r : kRoomSliders) {
        if (r.room == room) return &r;
    }
    return nullptr;
}

// The slider holds floats, which above 2^24 skip integers; a maximum is taken at the float below
// it, never above, so the slider cannot offer more than half the chips.
float floatNotAbove(std::int64_t n) {
    const float f = static_cast<float>(n);
    if (static_cast<double>(f) > static_cast<double>(n)) {
        return std::nextafter(f, -std::numeric_limits<float>::infinity());
    }
    return f;
}

// The usual stakes of the two top rooms, offered to players rich enough for them.
float startingValue(std::string_view room, std::int64_t chips, float value) {
    if (room == "5") {
        if (value < 200001) return chips >= 1000000 ? 300000 : 200000;
        return value;
    }
    if (room == "6") {
        const struct {
            float below;
            std::int64_t chipsAtLeast;
        } rules[] = {{2000000, 10000000},
                     {5000000, 30000000},
                     {10000000, 50000000},
                     {20000000, 90000000},
                     {30000000, 120000000}};
        for (const auto& rule : rules) {
            if (value < rule.below && chips >= rule.chipsAtLeast) return rule.below;
        }
    }
    return value;
}

}  // namespace

std::int64_t CreateSliderMax(std::string_view room, std::int64_t chips) {
    const auto capped = [chips](std::int64_t chipsAtLeast, std::int64_t cap) {
        return chips >= chipsAtLeast ? cap : chips / 2;
    };
    if (room == "3") return capped(100000, 50000);
    if (room == "4") return capped(1000000, 500000);
    if (room == "5") return capped(2000000, 1000000);
    if (room == "6") return capped(400000000, 200000000);
    return 100;
}

std::optional<CreateSlider> createSlider(std::string_view room, std::int64_t chips,
                                         float currentValue) {
    const RoomSlider* r = roomSlider(room);
    if (r == nullptr) return std::nullopt;
    const float maxValue =
        std::max(r->minValue, r->fixedMax.value_or(floatNotAbove(CreateSliderMax(room, chips))));
    const float held =
        std::isnan(currentValue) ? r->minValue : std::clamp(currentValue, r->minValue, maxValue);
    return CreateSlider{.minValue = r->minValue,
                        .maxValue = maxValue,
                        .step = r->step,
                        .value = startingValue(room, chips, held)};
}

std::int64_t sliderStake(float value, float step) {
    if (!std::isfinite(value) || !std::isfinite(step) || step <= 0) {
        throw std::invalid_argument("slider value " + std::to_string(value) + " with step " +
                                    std::to_string(step) + " has no stake");
    }
    const float stake = value - std::fmod(value, step);
    // 2^63 is exact in float; every float below it fits in a 64-bit integer.
    constexpr float kLimit = 9223372036854775808.0f;
    if (stake >= kLimit || stake < -kLimit) {
        throw std::invalid_argument("slider value " + std::to_string(value) + " is out of range");
    }
    return static_cast<std::int64_t>(stake);
}

std::string stakeText(float value, float step) {
    return fmt::formatThousands(sliderStake(value, step));
}

}  // namespace okey::lobby
