#pragma once

#include <cstdint>
#include <memory>

#include "platform/shm/video_area_layout.h"

namespace halvex::test {

// A zeroed byte buffer laid out like the video area, aligned as a mapped segment is.
struct AreaBuffer {
  static constexpr std::size_t kSize = halvex::platform::video_area::kSegmentSize;
  AreaBuffer() : bytes(new (std::align_val_t(4096)) std::uint8_t[kSize]()) {}
  ~AreaBuffer() { ::operator delete[](bytes, std::align_val_t(4096)); }
  AreaBuffer(const AreaBuffer&) = delete;
  AreaBuffer& operator=(const AreaBuffer&) = delete;
  std::uint8_t* bytes;
};

}  // namespace halvex::test
