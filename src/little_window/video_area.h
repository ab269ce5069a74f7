#pragma once

#include <cstddef>
#include <cstdint>

namespace halvex::little_window {

// The video area as the reader sees it: where it is mapped and how many bytes it has. A null
// base means there is no area (the tick, the speaker flags and the speaker line skip it).
struct VideoAreaMapping {
  std::uint8_t* base = nullptr;
  std::size_t size = 0;
  explicit operator bool() const { return base != nullptr; }
};

// Gets and attaches the main client's area (key 1234), with the checks of
// platform/shm/shared_memory.h; failures are printed and logged once, and give no area. The area
// stays attached for the life of the process.
VideoAreaMapping openVideoArea();

}  // namespace halvex::little_window
