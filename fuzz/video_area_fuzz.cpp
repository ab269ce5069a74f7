// libFuzzer entry: one reader tick over arbitrary bytes laid into a video area (the rest zero),
// then a second tick over the same area, as the display link would run them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "little_window/more_little_reader.h"
#include "little_window/speaker_reader.h"
#include "platform/shm/video_area_layout.h"

namespace layout = halvex::platform::video_area;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The fields sit at the start and near the end of the area: the input fills the head, and its
  // last bytes, when there are enough, the field block behind the frames.
  static auto* area = new (std::align_val_t(4096)) std::uint8_t[layout::kAreaEnd];
  std::memset(area, 0, layout::kAreaEnd);
  const std::size_t head = std::min<std::size_t>(size, layout::kFrame0 + 64);
  std::memcpy(area, data, head);
  if (size > head) {
    const std::size_t tail = std::min(size - head, layout::kAreaEnd - layout::kVideoLength);
    std::memcpy(area + layout::kVideoLength, data + head, tail);
  }
  halvex::little_window::MoreLittleReader reader([](int, const std::string&) {});
  // Every other tick a frame is read scaled to half its size, as for a tile that draws it at once.
  int tick = 0;
  reader.setFrameTarget([&tick](int, halvex::little_window::FrameSize size, std::int32_t) {
    if (tick % 2 == 0) return size;
    return halvex::little_window::FrameSize{size.width / 4 * 2, size.height / 4 * 2};
  });
  for (tick = 0; tick < 6; ++tick) {
    // Past the four dropped frames, the copies run: move every counter on each time.
    for (std::size_t slot = 0; slot < 4; ++slot) area[layout::kFrameSeq + 4 * slot] ^= 1;
    const auto report = reader.tick(area, layout::kAreaEnd);
    for (const auto& slot : report.perSlot) {
      if (slot.frame && slot.frame->length > slot.frame->buffer->capacity) __builtin_trap();
    }
  }
  std::string name;
  if (auto speaker = halvex::little_window::findActiveSpeakerSlot(area, layout::kAreaEnd))
    halvex::little_window::readSpeakerName(area, layout::kAreaEnd, *speaker, name);
  return 0;
}
