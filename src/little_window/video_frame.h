#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace halvex::little_window {

// Storage for one copied I420 frame, sized once for its slot's longest frame and reused.
struct FrameBuffer {
  explicit FrameBuffer(std::size_t capacity)
      : bytes(std::make_unique_for_overwrite<std::uint8_t[]>(capacity)), capacity(capacity) {}
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t capacity;
};

// One frame as handed from the reader to a tile: its bytes (shared, never written once handed
// on), the number of bytes in use, and the size and rotation the reader worked out.
struct VideoFrame {
  std::shared_ptr<const FrameBuffer> buffer;
  std::size_t length = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t rotation = 0;

  const std::uint8_t* data() const { return buffer ? buffer->bytes.get() : nullptr; }
};

// The buffers one slot copies its frames into. A buffer is reused once nobody but the pool holds
// it (the tile has moved to a newer frame and the renderer has finished uploading it), so a warm
// slot allocates nothing per frame. Owned and used by the reader's thread only.
class FramePool {
 public:
  explicit FramePool(std::size_t capacity) : capacity_(capacity) {}
  // A buffer nobody else holds; a new one only when every pooled buffer is still in use.
  std::shared_ptr<FrameBuffer> acquire() { return acquire(capacity_); }
  // The same, of at least `bytes` (for frames whose size varies, as scaled ones do): a free buffer
  // too small for them is replaced.
  std::shared_ptr<FrameBuffer> acquire(std::size_t bytes);
  // Frees the buffers nobody but the pool holds, for a pool whose frames stopped coming (whole
  // copies, once frames are read scaled): they would otherwise keep whole frames' worth of memory
  // for as long as the program runs.
  void releaseIdle();
  std::size_t allocations() const { return allocations_; }

 private:
  std::size_t capacity_;
  std::vector<std::shared_ptr<FrameBuffer>> buffers_;
  std::size_t allocations_ = 0;
};

}  // namespace halvex::little_window
