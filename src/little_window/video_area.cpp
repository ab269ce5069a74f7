#include "little_window/video_area.h"

#include <cstdio>
#include <string>

#include "platform/shm/shared_memory.h"
#include "shell/log/ui_log.h"

namespace halvex::little_window {

namespace layout = halvex::platform::video_area;

namespace {

// The last refusal logged (main thread): the area is looked up again at every show, and the same
// refusal at every show would say nothing new.
std::string& lastRefusal() {
  static std::string text;
  return text;
}

}  // namespace

VideoAreaMapping openVideoArea(int key) {
  using Status = halvex::platform::ShmAttachResult::Status;
  const auto result =
      halvex::platform::attachSharedMemory(key, layout::kSegmentSize, layout::kAreaEnd);
  switch (result.status) {
    case Status::Attached:
      lastRefusal().clear();
      std::printf("\nMemory attached at %d\n", result.segmentId);
      std::fflush(stdout);
      if (result.openToOthers)
        UILogImpl("UI", UILogLevelWarning,
                  "MoreLittle: the video area is readable or writable by other users");
      return {result.address, result.size, result.segmentId};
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
  const std::string refusal =
      std::string(halvex::platform::describe(result.status)) + " (" + result.detail + ")";
  if (refusal != lastRefusal()) {
    lastRefusal() = refusal;
    // Another user's segment is someone's attempt to read or forge the video: a warning, as
    // for a segment open to others, though this one is refused.
    const int level = result.status == Status::NotOurs ? UILogLevelWarning : UILogLevelError;
    UILogImpl("UI", level, "MoreLittle: no video area: {}", refusal);
  }
  return {};
}

bool videoAreaReplaced(const VideoAreaMapping& area, int key) {
  if (!area) return true;
  if (area.segmentId == -1) return false;  // not a keyed segment: nothing can replace it
  return !halvex::platform::segmentIsCurrentAtKey(key, area.segmentId);
}

void closeVideoArea(VideoAreaMapping& area) {
  if (area.segmentId != -1) halvex::platform::detachSharedMemory(area.base);
  area = {};
}

}  // namespace halvex::little_window
