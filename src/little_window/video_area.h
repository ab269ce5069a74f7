#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/shm/video_area_layout.h"

namespace halvex::little_window {

// The video area as the reader sees it: where it is mapped and how many bytes it has. A null
// base means there is no area (the tick, the speaker flags and the speaker line skip it).
struct VideoAreaMapping {
  std::uint8_t* base = nullptr;
  std::size_t size = 0;
  int segmentId = -1;  // -1 for an area that is not a segment of ours (tests' buffers)
  explicit operator bool() const { return base != nullptr; }
};

// Gets and attaches the main client's area (the key is the main client's, 1234, except in
// tests), with the checks of platform/shm/shared_memory.h. A refusal is printed and logged once
// while it stays the same; it gives no area. Main thread.
VideoAreaMapping openVideoArea(int key = halvex::platform::video_area::kKey);

// True when `area` should be given up for whatever is at the key now: the main client removed it
// (a restart of the main client removes its segment and makes a new one) or nothing was attached.
// A live area is never given up.
bool videoAreaReplaced(const VideoAreaMapping& area, int key = halvex::platform::video_area::kKey);

// Detaches an area that videoAreaReplaced() said is gone; no reader may use it any more.
void closeVideoArea(VideoAreaMapping& area);

}  // namespace halvex::little_window
