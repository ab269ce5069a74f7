#include "little_window/more_little_reader.h"

#include <cstring>
#include <string_view>

#include "little_window/area_fields.h"
#include "little_window/frame_size.h"
#include "little_window/render/frame_scaling.h"
#include "platform/shm/video_area_layout.h"
#include "shell/message/utf8.h"

namespace halvex::little_window {

namespace layout = halvex::platform::video_area;
using area::loadOnce;

namespace {
std::string slotLine(const char* head, int index, const char* tail) {
  return std::string(head) + std::to_string(index) + tail;
}
}  // namespace

MoreLittleReader::Slot::Slot(int index, std::size_t capacity)
    : pool(capacity),
      lengthWarning(1, slotLine("MoreLittle: video", index, " length is wrong")),
      nameWarning(1, slotLine("MoreLittle: Video", index, "NameLength is wrong")) {}

MoreLittleReader::MoreLittleReader(RepeatLimitedLog::Emit write)
    : emit_(std::move(write)),
      slots_{Slot(0, layout::kMaxFrameBytes[0]), Slot(1, layout::kMaxFrameBytes[1]),
             Slot(2, layout::kMaxFrameBytes[2]), Slot(3, layout::kMaxFrameBytes[3])} {}

void MoreLittleReader::resetDrawCounts() {
  for (Slot& slot : slots_) slot.drawCount = 0;
}

std::uint64_t MoreLittleReader::frameAllocations() const {
  std::uint64_t total = 0;
  for (const Slot& slot : slots_) total += slot.pool.allocations() + slot.scaledPool.allocations();
  return total;
}

TickReport MoreLittleReader::tick(std::uint8_t* area, std::size_t size, Clock::time_point now) {
  TickReport report;
  if (!area || size < layout::kAreaEnd) return report;
  report.areaPresent = true;
  const auto count = loadOnce<std::int32_t>(area + layout::kVideoCount);
  report.videoCount = count;
  if (count != lastVideoCount_) {
    lastVideoCount_ = count;
    report.countChanged = true;
  }
  if (count < 1 || count > kSlotCount) return report;
  // The slot index comes from this loop alone, bounded by the slot table, never from the area.
  for (int index = 0; index < count; ++index) readSlot(index, area, report.perSlot[index], now);
  return report;
}

void MoreLittleReader::readSlot(int index, std::uint8_t* area, SlotReport& report,
                                Clock::time_point now) {
  Slot& slot = slots_[static_cast<std::size_t>(index)];
  const std::size_t i = static_cast<std::size_t>(index);
  report.read = true;

  const auto seq = loadOnce<std::uint32_t>(area + layout::kFrameSeq + 4 * i);
  if (seq != slot.lastSeq) {
    slot.lastSeq = seq;
    if (slot.drawCount <= kDroppedAfterStart) ++slot.drawCount;
    const auto length = loadOnce<std::int32_t>(area + layout::kVideoLength + 4 * i);
    const auto sizeValid = loadOnce<std::uint8_t>(area + layout::kSizeValid + i);
    FrameSize size = getVideoSizeFromLength(length);
    std::int32_t rotation = 0;
    if ((sizeValid & 1) == 0) {
      area::storeInt32(area + layout::kRotation + 4 * i, 0);
    } else {
      rotation = loadOnce<std::int32_t>(area + layout::kRotation + 4 * i);
      size = frameSizeFor(loadOnce<double>(area + layout::kWidth + 8 * i),
                          loadOnce<double>(area + layout::kHeight + 8 * i), length);
    }
    const bool inRange =
        length >= 1 && static_cast<std::size_t>(length) <= layout::kMaxFrameBytes[i];
    if (slot.drawCount > kDroppedAfterStart && inRange) {
      const auto bytes = static_cast<std::size_t>(length);
      const std::uint8_t* frame = area + layout::kFrameOffset[i];
      // The one read of the frame, of exactly the length read above, never a second one: scaled
      // to the size its tile draws it at where it can be, else copied whole.
      if (frameTarget_)
        report.frame = scalePlanes(frame, bytes, size, rotation,
                                   frameTarget_(index, size, rotation), slot.scaledPool);
      if (report.frame) {
        // Whole copies are made only while the tile has no size yet or draws the frame larger
        // than it comes; once frames come scaled, their buffers are given back.
        slot.pool.releaseIdle();
      } else {
        std::shared_ptr<FrameBuffer> buffer = slot.pool.acquire();
        std::memcpy(buffer->bytes.get(), frame, bytes);
        report.frame = VideoFrame{std::move(buffer), bytes, size.width, size.height, rotation};
      }
    } else {
      slot.lengthWarning.hit(now, emit_);
    }
  }

  SlotState state;
  const auto nameLength = loadOnce<std::int32_t>(area + layout::kVideoNameLength + 4 * i);
  if (nameLength >= 1 && nameLength <= static_cast<std::int32_t>(layout::kNameBytes)) {
    char name[layout::kNameBytes];
    std::memcpy(name, area + layout::kVideoName + layout::kNameBytes * i,
                static_cast<std::size_t>(nameLength));
    const std::string_view bytes(name, static_cast<std::size_t>(nameLength));
    if (halvex::message::isValidUtf8(bytes)) state.name = std::string(bytes);
  } else {
    slot.nameWarning.hit(now, emit_);
  }
  state.layoutState = loadOnce<std::int32_t>(area + layout::kLayoutState + 4 * i);
  state.muteReason = loadOnce<std::int32_t>(area + layout::kMuteReason + 4 * i);
  state.isLocal = (loadOnce<std::uint8_t>(area + layout::kIsLocal + i) & 1) != 0;
  state.videoMirrored =
      state.isLocal && (loadOnce<std::uint8_t>(area + layout::kLocalMirrored) & 1) != 0;
  state.isContent = (loadOnce<std::uint8_t>(area + layout::kIsContent + i) & 1) != 0;
  state.isAudioMute = (loadOnce<std::uint8_t>(area + layout::kIsAudioMute + i) & 1) != 0;
  state.networkLevel = static_cast<std::uint64_t>(
      static_cast<std::int64_t>(loadOnce<std::int32_t>(area + layout::kNetworkLevel + 4 * i)));
  // A name that did not decode leaves the tile's name alone: carry the last one on, so a bad name
  // is neither handed on nor seen as a change every tick.
  if (!state.name && slot.handedOn) state.name = slot.handedOn->name;
  report.stateChanged = slot.handedOn != state;
  if (report.stateChanged) slot.handedOn = state;
  report.state = state;
}

}  // namespace halvex::little_window
