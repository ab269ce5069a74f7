#pragma once

#include <QWidget>
#include <functional>

#include "kit/menus/recording_state.h"

class QLabel;

namespace halvex::platform {
class HoverRegion;
}

namespace halvex::kit {

// One row of the recording menu: a white label and a recording icon at its right; blue while the
// pointer is over it; reports a click (press and release inside). Main thread only.
class RecordingRowView : public QWidget {
 public:
  RecordingRowView(QWidget* parent, std::function<void()> clicked);

  void setLook(const RecordingRowLook& look);
  QLabel* label() const { return label_; }
  bool isIconShown() const;
  bool isHovered() const { return hovered_; }

  static constexpr int kLeftMargin = 16;
  static constexpr int kLabelToIcon = 4;
  static constexpr int kIconSize = 16;
  static constexpr int kRightMargin = 12;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void setHovered(bool hovered);

  QLabel* label_;
  QLabel* icon_;
  std::function<void()> clicked_;
  halvex::platform::HoverRegion* hover_;
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace halvex::kit
