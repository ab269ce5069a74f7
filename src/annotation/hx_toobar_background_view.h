#pragma once

#include <QWidget>
#include <memory>

#include "annotation/annotation_send.h"

namespace halvex::platform {
class HoverRegion;
class TimerSource;
}  // namespace halvex::platform

// The toolbar's background: tells the main client whenever the pointer enters (true) or leaves
// (false) the toolbar, with ActionKey 229. Moving between its buttons is no crossing, and neither
// is the toolbar stepping aside for a moment (holdHoverReports). Main thread only.
class HXToobarBackgroundView : public QWidget {
 public:
  explicit HXToobarBackgroundView(halvex::annotation::MessageSender sender,
                                  QWidget* parent = nullptr);
  ~HXToobarBackgroundView() override;

  // While held, crossings are not sent; at the end of the hold the pointer's place is compared
  // with the last report and only a real change is sent.
  void holdHoverReports(bool held);

 private:
  void toolbarMouseEnter(bool entered);
  void report(bool inside);
  bool pointerIsInside() const;

  halvex::annotation::MessageSender sender_;
  halvex::platform::HoverRegion* hover_ = nullptr;
  bool held_ = false;
  bool reportedInside_ = false;  // the last value sent
  // After a leave that was no crossing, until the pointer goes.
  std::unique_ptr<halvex::platform::TimerSource> leaveWatch_;
};
