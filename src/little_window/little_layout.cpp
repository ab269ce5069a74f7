#include "little_window/little_layout.h"

namespace halvex::little_window {

namespace {
int multiHeight(std::int32_t count) {
  switch (count) {
    case 2:
      return 344;
    case 3:
      return 481;
    case 4:
      return 618;
    default:
      return kBarHeight + kTileHeight + kBarHeight;  // 207
  }
}
}  // namespace

LittleLayout layoutFor(MoreLittleLayoutType type, std::int32_t videoCount,
                       std::optional<int> activeSpeaker) {
  LittleLayout layout;
  switch (type) {
    case MoreLittleLayoutType::Mini:
      layout.windowHeight = kBarHeight + kBarHeight;  // 72
      break;
    case MoreLittleLayoutType::Little: {
      layout.windowHeight = kBarHeight + kTileHeight + kBarHeight;  // 207
      const int slot =
          activeSpeaker && *activeSpeaker >= 0 && *activeSpeaker < 4 ? *activeSpeaker : 0;
      layout.tiles[static_cast<std::size_t>(slot)] = {true, kBarHeight, kTileHeight};
      break;
    }
    case MoreLittleLayoutType::Multi: {
      layout.windowHeight = multiHeight(videoCount);
      const int shown = videoCount >= 2 && videoCount <= 4 ? videoCount : 1;
      for (int i = 0; i < shown; ++i)
        layout.tiles[static_cast<std::size_t>(i)] = {
            true, kBarHeight + i * (kTileHeight + kTileGap), kTileHeight};
      break;
    }
  }
  return layout;
}

}  // namespace halvex::little_window
