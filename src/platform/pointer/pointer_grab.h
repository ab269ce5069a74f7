#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace halvex::platform {

class RawInputReader;
class TimerSource;

// Holds an active pointer grab for one of our top-level windows, so that presses and drags over
// its rectangle reach it although X would otherwise deliver them only inside its shape. Owner
// events are on: what happens over our other windows (the toolbar) still reaches them as usual,
// and only events outside every window of ours come to the grabbing window. The keyboard is left
// alone: typing still goes to the focused application.
//
// A grab holds the whole screen, every monitor. While the pointer is on a monitor outside the
// window (with no button held) the grab stands aside, so that the windows there take their
// clicks, and it is taken again as soon as the pointer is back over the window: XInput2 raw
// motion tells, whoever's window the pointer is over. Without XInput 2 it never stands aside.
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
  // From a successful take to the release or the loss: held on the server, or standing aside.
  bool held() const { return held_; }
  // Called when a grab that was held could not be taken again after a release.
  void setLost(std::function<void()> lost) { lost_ = std::move(lost); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Outcome request(std::string* why);
  // The pointer is over a monitor, outside the window.
  bool onAnotherMonitor(QPoint global) const;
  // Lets the pointer go while keeping the grab in force; false when nothing can tell the
  // pointer's return (the grab then stays).
  bool standAside();
  // Standing aside: takes the pointer again once it is back over the window with no button
  // held, or tries again a little later.
  void comeBack();
  // Held no more, on the server or aside: the grab itself is the caller's to end.
  void forget();
  void lose();
  void dropWatch();

  QPointer<QWidget> window_;
  bool held_ = false;
  // Held but standing aside: the server holds the grab while held and not aside.
  bool aside_ = false;
  // XInput 2 raw motion and button releases while standing aside, on a connection of its own.
  std::unique_ptr<RawInputReader> watch_;
  bool watchFailed_ = false;  // no XInput 2: never stands aside
  // Standing aside with the pointer back: another client held the pointer, or a button was down.
  std::unique_ptr<TimerSource> retry_;
  std::function<void()> lost_;
  // A report of a watch being dropped finds this false once the grab is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace halvex::platform
