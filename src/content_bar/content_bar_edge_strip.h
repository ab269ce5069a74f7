#pragma once

#include <QPoint>
#include <QWidget>
#include <functional>

// The thin strip the bar leaves at the display's top edge while it is pushed up: the pointer
// arriving on it brings the bar back. Arriving means entering it or moving over it; a strip that
// appears under a pointer resting at the top edge waits for the pointer to move, so a pointer left
// there does not pull the bar down again the moment it goes up. Main thread only.
class ContentBarEdgeStrip : public QWidget {
 public:
  static constexpr int kHeight = 4;

  explicit ContentBarEdgeStrip(QWidget* parent);

  std::function<void()> onPointerArrived;

 protected:
  void showEvent(QShowEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void arrived();

  // Set when the strip appeared under the pointer: cleared by the pointer's first move or exit.
  bool appearedUnderPointer_ = false;
  QPoint pointerAtAppearance_;
};
