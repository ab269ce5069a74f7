#pragma once

#include <QWidget>

#include "annotation/annotation_send.h"

namespace halvex::platform {
class HoverRegion;
}

// The toolbar's background: tells the main client whenever the pointer enters (true) or leaves
// (false) the toolbar, with ActionKey 229. Moving between its buttons is no crossing. Main thread
// only.
class HXToobarBackgroundView : public QWidget {
 public:
  explicit HXToobarBackgroundView(halvex::annotation::MessageSender sender,
                                  QWidget* parent = nullptr);

 private:
  void toolbarMouseEnter(bool entered);

  halvex::annotation::MessageSender sender_;
  halvex::platform::HoverRegion* hover_ = nullptr;
};
