#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "little_window/frame_size.h"
#include "little_window/repeat_limited_log.h"
#include "little_window/video_frame.h"

namespace halvex::little_window {

inline constexpr int kSlotCount = 4;

// What a slot's tile shows besides the picture, as the area holds it at one tick.
struct SlotState {
  // The name when its length is 1..128 and it is valid UTF-8; none leaves the tile's name alone.
  std::optional<std::string> name;
  std::int32_t layoutState = 0;
  std::int32_t muteReason = 0;
  bool videoMirrored = false;
  bool isLocal = false;
  bool isContent = false;
  bool isAudioMute = false;
  std::uint64_t networkLevel = 0;  // sign-extended from the area's int32
  bool operator==(const SlotState&) const = default;
};

// What one tick found for one slot.
struct SlotReport {
  bool read = false;                // the slot was within the count
  std::optional<VideoFrame> frame;  // a new frame to hand to the tile
  bool stateChanged = false;        // `state` differs from what was last handed on
  SlotState state;
};

struct TickReport {
  bool areaPresent = false;
  std::int32_t videoCount = 0;
  bool countChanged = false;  // differs from the last count handed on
  std::array<SlotReport, kSlotCount> perSlot;
};

// The reader of the shared video area: one tick reads each counted slot, copies a new frame once,
// and reports the slot's state. Plain C++ over a byte range, so tests and the fuzzer drive it on
// a buffer laid out like the area.
//
// Threads: a reader belongs to the thread that ticks it (the display link's); resetDrawCounts()
// may be called by the owner only while no tick runs (the link is stopped and joined).
class MoreLittleReader {
 public:
  using Clock = RepeatLimitedLog::Clock;

  explicit MoreLittleReader(RepeatLimitedLog::Emit write = emitToUiLog);

  // The size slot `slot`'s tile shows a frame of `size` and `rotation` at (its own size when it
  // draws frames as they come). Called on the ticking thread for each new frame.
  using FrameTarget = std::function<FrameSize(int slot, FrameSize size, std::int32_t rotation)>;
  // Set before the first tick. A new frame larger than its target is then read from the area
  // straight into a buffer of the target's size, scaled: the one read of the frame, at the size
  // it is drawn, in place of a copy of the whole frame.
  void setFrameTarget(FrameTarget target) { frameTarget_ = std::move(target); }

  // One tick over `area` (`size` bytes; fewer than the area's end reads nothing). The area may be
  // changed by another process during the tick; `rotation` is written (0) when a slot's size is
  // not valid, as the writer expects.
  TickReport tick(std::uint8_t* area, std::size_t size, Clock::time_point now = Clock::now());

  // After a stop: each slot drops its first four new frames again.
  void resetDrawCounts();

  std::uint64_t frameAllocations() const;
  // Frames that reach a tile are dropped while a slot's count is at most this.
  static constexpr int kDroppedAfterStart = 4;

 private:
  struct Slot {
    explicit Slot(int index, std::size_t capacity);
    std::uint32_t lastSeq = 0;
    // Saturates above kDroppedAfterStart: it only has to say whether a slot is warmed up.
    int drawCount = 0;
    FramePool pool;
    FramePool scaledPool{0};  // buffers of the scaled frames, which are far smaller
    std::optional<SlotState> handedOn;
    RepeatLimitedLog lengthWarning;
    RepeatLimitedLog nameWarning;
  };

  void readSlot(int index, std::uint8_t* area, SlotReport& report, Clock::time_point now);

  RepeatLimitedLog::Emit emit_;
  FrameTarget frameTarget_;
  std::array<Slot, kSlotCount> slots_;
  std::int32_t lastVideoCount_ = 0;
};

}  // namespace halvex::little_window
