#include "little_window/video_area.h"

#include <cstdio>

#include "platform/shm/shared_memory.h"
#include "platform/shm/video_area_layout.h"
#include "shell/log/ui_log.h"

namespace halvex::little_window {

namespace layout = halvex::platform::video_area;

VideoAreaMapping openVideoArea() {
  using Status = halvex::platform::ShmAttachResult::Status;
  const auto result =
      halvex::platform::attachSharedMemory(layout::kKey, layout::kSegmentSize, layout::kAreaEnd);
  switch (result.status) {
    case Status::Attached:
      std::printf("\nMemory attached at %d\n", result.segmentId);
      std::fflush(stdout);
      if (result.openToOthers)
        UILogImpl("UI", UILogLevelWarning,
                  "MoreLittle: the video area is readable or writable by other users");
      return {result.address, result.size};
    case Status::GetFailed:
      std::fputs("shmget failed\n", stderr);
      break;
    case Status::AttachFailed:
      std::fputs("shmat failed\n", stderr);
      break;
    case Status::NotOurs:
    case Status::TooSmall:
    case Status::StatFailed:
      break;
  }
  // Opened once per process, so this line comes at most once.
  UILogImpl("UI", UILogLevelError, "MoreLittle: no video area: {} ({})",
            halvex::platform::describe(result.status), result.detail);
  return {};
}

}  // namespace halvex::little_window
