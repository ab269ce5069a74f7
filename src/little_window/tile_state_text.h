#pragma once

#include <cstdint>

namespace halvex::little_window {

// The layout state in which a tile shows its video; every other state shows a state text.
inline constexpr std::int32_t kLayoutStateVideo = 6;

// The text key of a tile's state line for a layout state and mute reason.
const char* stateTextKey(std::int32_t layoutState, std::int32_t muteReason, bool isContent);

}  // namespace halvex::little_window
