#include "little_window/video_area_writer.h"

#include <algorithm>
#include <cstring>

#include "little_window/area_fields.h"
#include "platform/shm/video_area_layout.h"

namespace halvex::little_window {

namespace layout = halvex::platform::video_area;

namespace {
constexpr Yuv kBars[8] = {
    {235, 128, 128},  // white
    {210, 16, 146},   // yellow
    {170, 166, 16},   // cyan
    {145, 54, 34},    // green
    {106, 202, 222},  // magenta
    {81, 90, 240},    // red
    {41, 240, 110},   // blue
    {16, 128, 128},   // black
};

// 3 x 5 digits, one row per 3-bit group from the top.
constexpr std::uint16_t kDigits[10] = {0x7B6F, 0x2492, 0x73E7, 0x73CF, 0x5BC9,
                                       0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF};
}  // namespace

const Yuv& colourBar(int index) { return kBars[std::clamp(index, 0, 7)]; }

void VideoAreaWriter::setInt32(std::size_t offset, std::int32_t value) {
  area::storeInt32(area_ + offset, value);
}

void VideoAreaWriter::setDouble(std::size_t offset, double value) {
  std::memcpy(area_ + offset, &value, sizeof value);
}

void VideoAreaWriter::setByte(std::size_t offset, std::uint8_t value) { area_[offset] = value; }

void VideoAreaWriter::setVideoCount(std::int32_t count) { setInt32(layout::kVideoCount, count); }

void VideoAreaWriter::writeFrame(int slot, const std::vector<std::uint8_t>& i420,
                                 std::optional<int> width, std::optional<int> height,
                                 std::int32_t rotation) {
  const auto i = static_cast<std::size_t>(slot);
  const std::size_t bytes = std::min(i420.size(), layout::kMaxFrameBytes[i]);
  std::memcpy(area_ + layout::kFrameOffset[i], i420.data(), bytes);
  setInt32(layout::kVideoLength + 4 * i, static_cast<std::int32_t>(i420.size()));
  const bool declared = width && height;
  setDouble(layout::kWidth + 8 * i, declared ? *width : 0);
  setDouble(layout::kHeight + 8 * i, declared ? *height : 0);
  setInt32(layout::kRotation + 4 * i, rotation);
  setByte(layout::kSizeValid + i, declared ? 1 : 0);
  const auto seq = area::loadOnce<std::uint32_t>(area_ + layout::kFrameSeq + 4 * i);
  setInt32(layout::kFrameSeq + 4 * i, static_cast<std::int32_t>(seq + 1));
}

void VideoAreaWriter::setName(int slot, std::string_view name) {
  const auto i = static_cast<std::size_t>(slot);
  const std::size_t bytes = std::min(name.size(), layout::kNameBytes);
  std::memcpy(area_ + layout::kVideoName + layout::kNameBytes * i, name.data(), bytes);
  setInt32(layout::kVideoNameLength + 4 * i, static_cast<std::int32_t>(bytes));
}

void VideoAreaWriter::setFlags(int slot, const SlotFlags& flags) {
  const auto i = static_cast<std::size_t>(slot);
  setByte(layout::kIsLocal + i, flags.isLocal);
  setByte(layout::kIsAudioMute + i, flags.isAudioMute);
  setByte(layout::kIsContent + i, flags.isContent);
  setByte(layout::kIsActiveSpeaker + i, flags.isActiveSpeaker);
  setInt32(layout::kLayoutState + 4 * i, flags.layoutState);
  setInt32(layout::kMuteReason + 4 * i, flags.muteReason);
  setInt32(layout::kNetworkLevel + 4 * i, flags.networkLevel);
}

void VideoAreaWriter::setLocalMirrored(bool mirrored) { setByte(layout::kLocalMirrored, mirrored); }

std::vector<std::uint8_t> solidI420(int width, int height, std::uint8_t y, std::uint8_t u,
                                    std::uint8_t v) {
  const std::size_t luma = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  const std::size_t chroma = luma / 4;
  std::vector<std::uint8_t> frame(luma + 2 * chroma);
  std::fill_n(frame.begin(), luma, y);
  std::fill_n(frame.begin() + static_cast<std::ptrdiff_t>(luma), chroma, u);
  std::fill_n(frame.begin() + static_cast<std::ptrdiff_t>(luma + chroma), chroma, v);
  return frame;
}

std::vector<std::uint8_t> colourBarsI420(int width, int height, std::uint32_t frameNumber) {
  const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  std::vector<std::uint8_t> frame(w * h * 3 / 2);
  std::uint8_t* yPlane = frame.data();
  std::uint8_t* uPlane = yPlane + w * h;
  std::uint8_t* vPlane = uPlane + (w / 2) * (h / 2);
  const std::size_t shift = (static_cast<std::size_t>(frameNumber) * 2) % w;
  auto barAt = [&](std::size_t x) { return kBars[((x + shift) % w) * 8 / w]; };
  for (std::size_t row = 0; row < h; ++row)
    for (std::size_t x = 0; x < w; ++x) yPlane[row * w + x] = barAt(x).y;
  for (std::size_t row = 0; row < h / 2; ++row)
    for (std::size_t x = 0; x < w / 2; ++x) {
      uPlane[row * (w / 2) + x] = barAt(2 * x).u;
      vPlane[row * (w / 2) + x] = barAt(2 * x).v;
    }
  // The counter: six digits, each cell `scale` luma pixels, white on black.
  const std::size_t scale = std::max<std::size_t>(2, h / 60);
  std::uint32_t number = frameNumber;
  for (int digit = 5; digit >= 0; --digit) {
    const std::uint16_t glyph = kDigits[number % 10];
    number /= 10;
    for (std::size_t gy = 0; gy < 7; ++gy)
      for (std::size_t gx = 0; gx < 5; ++gx) {
        bool on = false;
        if (gx >= 1 && gx <= 3 && gy >= 1 && gy <= 5)
          on = (glyph >> (14 - ((gy - 1) * 3 + (gx - 1)))) & 1;
        for (std::size_t sy = 0; sy < scale; ++sy)
          for (std::size_t sx = 0; sx < scale; ++sx) {
            const std::size_t px = (static_cast<std::size_t>(digit) * 5 + gx) * scale + sx;
            const std::size_t py = gy * scale + sy;
            if (px < w && py < h) yPlane[py * w + px] = on ? 235 : 16;
          }
      }
  }
  return frame;
}

}  // namespace halvex::little_window
