#pragma once

#include <QWidget>

// An empty container whose origin is its top-left corner (the picker's scrolling grid). Widgets
// already lay out from the top left; the class keeps the name and the answer layouts ask for.
class HXFlippedView : public QWidget {
 public:
  using QWidget::QWidget;
  bool isFlipped() const { return true; }
};
