#pragma once

#include <QMouseEvent>
#include <QWidget>

namespace halvex::test {

// A window that counts the presses it receives, to tell where a click on the screen landed.
class ClickCounter : public QWidget {
 public:
  int presses = 0;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    ++presses;
    event->accept();
  }
};

}  // namespace halvex::test
