#include "platform/pointer/pointer_motion_watch.h"

#include <xcb/xinput.h>

#include <vector>

#include "platform/pointer/raw_input_reader.h"

namespace halvex::platform {

namespace {

class XInputMotionWatch final : public PointerMotionWatch {
 public:
  explicit XInputMotionWatch(std::function<void()> moved) : moved_(std::move(moved)) {}
  bool start() {
    reader_ = RawInputReader::open(
        "pointer motion",
        XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE,
        [this](const std::vector<RawInputEvent>&) {
          // Only where the pointer is now counts: one report for everything read.
          if (moved_) moved_();
        });
    return reader_ != nullptr;
  }

 private:
  std::function<void()> moved_;
  std::unique_ptr<RawInputReader> reader_;
};

}  // namespace

std::unique_ptr<PointerMotionWatch> startPointerMotionWatch(std::function<void()> moved) {
  auto watch = std::make_unique<XInputMotionWatch>(std::move(moved));
  if (!watch->start()) return nullptr;
  return watch;
}

}  // namespace halvex::platform
