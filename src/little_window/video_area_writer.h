#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Writes the video area as the main client does: the test writer of the tests, the stand-in main
// client's test pattern and the gallery use it. Plain C++ over the area's bytes; the caller owns
// them (at least platform::video_area::kAreaEnd bytes).
namespace halvex::little_window {

struct SlotFlags {
  bool isLocal = false;
  bool isAudioMute = false;
  bool isContent = false;
  bool isActiveSpeaker = false;
  std::int32_t layoutState = 6;
  std::int32_t muteReason = 0;
  std::int32_t networkLevel = 4;
};

class VideoAreaWriter {
 public:
  explicit VideoAreaWriter(std::uint8_t* area) : area_(area) {}

  void setVideoCount(std::int32_t count);
  // Copies the frame into the slot (cut at the slot's longest frame), sets its length and bumps
  // its frame counter. With a declared size the size is marked valid, with the rotation.
  void writeFrame(int slot, const std::vector<std::uint8_t>& i420, std::optional<int> width = {},
                  std::optional<int> height = {}, std::int32_t rotation = 0);
  // The name's bytes (at most 128) and their length.
  void setName(int slot, std::string_view name);
  void setFlags(int slot, const SlotFlags& flags);
  void setLocalMirrored(bool mirrored);
  // Raw field writes, for tests that write what a main client should not.
  void setInt32(std::size_t offset, std::int32_t value);
  void setDouble(std::size_t offset, double value);
  void setByte(std::size_t offset, std::uint8_t value);

 private:
  std::uint8_t* area_;
};

// An I420 frame of one colour (Y, U, V).
std::vector<std::uint8_t> solidI420(int width, int height, std::uint8_t y, std::uint8_t u,
                                    std::uint8_t v);
// Eight vertical colour bars (white, yellow, cyan, green, magenta, red, blue, black), shifted
// left by `frameNumber` pixels times two, with the frame number drawn in the top-left corner.
std::vector<std::uint8_t> colourBarsI420(int width, int height, std::uint32_t frameNumber);

// BT.601 limited-range YUV of the eight bars, in order.
struct Yuv {
  std::uint8_t y, u, v;
};
const Yuv& colourBar(int index);

}  // namespace halvex::little_window
