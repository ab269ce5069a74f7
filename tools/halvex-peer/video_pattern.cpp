#include "video_pattern.h"

#include <algorithm>
#include <iostream>

#include "little_window/video_area_writer.h"
#include "platform/shm/shared_memory.h"
#include "platform/shm/video_area_layout.h"

namespace layout = halvex::platform::video_area;
using halvex::little_window::VideoAreaWriter;

bool VideoPattern::start(int slotCount) {
  const auto result =
      halvex::platform::attachSharedMemory(layout::kKey, layout::kSegmentSize, layout::kAreaEnd);
  if (result.status != halvex::platform::ShmAttachResult::Status::Attached) {
    std::cerr << "video area: " << halvex::platform::describe(result.status) << " " << result.detail
              << "\n";
    return false;
  }
  area_ = result.address;
  slots_ = std::clamp(slotCount, 1, 4);
  VideoAreaWriter writer(area_);
  const char* names[4] = {"Ada Lovelace", "Grace Hopper", "Linus", "Margaret Hamilton"};
  for (int slot = 0; slot < 4; ++slot) {
    writer.setName(slot, names[slot]);
    halvex::little_window::SlotFlags flags;
    flags.isLocal = slot == 0;
    flags.isAudioMute = slot == 1;
    flags.networkLevel = slot == 2 ? 1 : 4;
    writer.setFlags(slot, flags);
  }
  writer.setLocalMirrored(true);
  writer.setVideoCount(slots_);
  // The rate a meeting's camera video arrives at.
  timer_.setInterval(33);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { writeFrames(); });
  timer_.start();
  std::cout << "writing test video into " << slots_ << " slot(s) of area " << result.segmentId
            << "\n";
  return true;
}

void VideoPattern::writeFrames() {
  VideoAreaWriter writer(area_);
  ++frame_;
  const int speaker = static_cast<int>((frame_ / 45) % static_cast<std::uint32_t>(slots_));
  for (int slot = 0; slot < slots_; ++slot) {
    // Slots 0 and 1 take 1280 x 720, slots 2 and 3 at most 350,000 bytes: 640 x 360.
    const int width = slot < 2 ? 1280 : 640;
    const int height = slot < 2 ? 720 : 360;
    writer.writeFrame(slot,
                      halvex::little_window::colourBarsI420(width, height, frame_ + 100u * slot),
                      width, height, 0);
    writer.setByte(layout::kIsActiveSpeaker + static_cast<std::size_t>(slot), slot == speaker);
  }
}
