#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <string>

class QWidget;

namespace halvex::platform {

// Holds an active pointer grab for one of our top-level windows, so that presses and drags
// anywhere on the screen reach it although X would otherwise deliver them only inside its shape.
// Owner events are on: what happens over our other windows (the toolbar) still reaches them as
// usual, and only events outside every window of ours come to the grabbing window. The keyboard
// is left alone: typing still goes to the focused application.
//
// A grab of another client, or one of ours taken for a moment (a drag of another window of ours,
// which ends with an ungrab), is followed by taking the pointer again at the next button release.
// Main thread only (Qt's X connection).
class PointerGrab : public QObject {
 public:
  enum class Outcome {
    Taken,
    Refused,   // another client holds the pointer, or the window is not on screen
    NoServer,  // not on the xcb platform: nothing to grab
  };

  PointerGrab();
  ~PointerGrab() override;  // releases

  // Takes the pointer for `window` (mapped); `why` gets the server's reason when refused.
  Outcome take(QWidget* window, std::string* why = nullptr);
  void release();
  bool held() const { return held_; }
  // Called when a grab that was held could not be taken again (after a release).
  void setLost(std::function<void()> lost) { lost_ = std::move(lost); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Outcome request(std::string* why);

  QPointer<QWidget> window_;
  bool held_ = false;
  std::function<void()> lost_;
};

}  // namespace halvex::platform
