#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace halvex::little_window {

// The window's layouts. The numbers are what the controller stores and compares: never renumber.
enum class MoreLittleLayoutType : std::uint64_t { Multi = 0, Mini = 1, Little = 2 };

inline constexpr int kWindowWidth = 240;
inline constexpr int kBarHeight = 36;  // the toolbar row, and the speaker strip at the bottom
inline constexpr int kTileHeight = 135;
inline constexpr int kTileGap = 2;  // between tiles in the multi layout
inline constexpr int kFirstLoadHeight = 171;

struct TilePlacement {
  bool shown = false;
  int y = 0;  // top, in window coordinates (top-left origin)
  int height = 0;
};

struct LittleLayout {
  int windowHeight = 0;
  std::array<TilePlacement, 4> tiles;
};

// Where everything goes for a layout, the shared area's video count and the active speaker's
// slot. Tiles that the layout does not use are hidden.
LittleLayout layoutFor(MoreLittleLayoutType type, std::int32_t videoCount,
                       std::optional<int> activeSpeaker);

}  // namespace halvex::little_window
