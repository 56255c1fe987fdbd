#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The stake slider of the table-creation panel. Its range and step follow the room the player is
// in (the stored room, "1".."6") and his chips; no one may stake more than half his chips.
namespace okey::lobby {

// The slider's `step` before a room sets its own.
inline constexpr float kDefaultCreateStep = 10;

// `CreateSliderMax`: the largest stake of rooms "3".."6": half the chips (truncated), capped per
// room; 100 for any other room.
std::int64_t CreateSliderMax(std::string_view room, std::int64_t chips);

struct CreateSlider {
    float minValue = 0;
    float maxValue = 0;
    float step = kDefaultCreateStep;
    float value = 0;
};

// `SetCreateSliderValue`: the range, step and starting value of the slider for a room, from the
// value the slider kept since it was last open. The value is first held inside the new range as
// the slider holds it, then raised to a room's usual stake for a player with many chips (rooms
// "5" and "6"). A player whose chips have fallen below twice the room minimum would get a maximum
// under the minimum; the range then shrinks to the minimum alone. A room outside "1".."6" leaves
// the slider as it is: nullopt.
std::optional<CreateSlider> createSlider(std::string_view room, std::int64_t chips,
                                         float currentValue);

// The stake of a slider value: rounded down to a multiple of the step. A value or step that is not
// a finite number, a step of zero or less and a stake out of 64-bit range throw
// std::invalid_argument.
std::int64_t sliderStake(float value, float step);

// `CreateFormatTx`: the stake as the panel shows it.
std::string stakeText(float value, float step);

}  // namespace okey::lobby
