#include "little_window/video_frame.h"

#include <atomic>
#include <vector>

namespace halvex::little_window {

std::shared_ptr<FrameBuffer> FramePool::acquire(std::size_t bytes) {
  for (auto& buffer : buffers_) {
    if (buffer.use_count() == 1) {
      // The last other owner released it on another thread after reading the bytes; order our
      // coming writes after those reads.
      std::atomic_thread_fence(std::memory_order_acquire);
      if (buffer->capacity < bytes) {
        buffer = std::make_shared<FrameBuffer>(bytes);
        ++allocations_;
      }
      return buffer;
    }
  }
  // A tile holds one frame and its renderer at most one more, so three buffers are enough in the
  // steady state; the cap only stops a stuck consumer from making the pool grow without end.
  constexpr std::size_t kMostBuffers = 6;
  if (buffers_.size() >= kMostBuffers) {
    ++allocations_;
    return std::make_shared<FrameBuffer>(bytes);
  }
  buffers_.push_back(std::make_shared<FrameBuffer>(bytes));
  ++allocations_;
  return buffers_.back();
}

void FramePool::releaseIdle() {
  std::erase_if(buffers_, [](const std::shared_ptr<FrameBuffer>& buffer) {
    return buffer.use_count() == 1;
  });
}

}  // namespace halvex::little_window
