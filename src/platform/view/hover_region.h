#pragma once

#include <QObject>
#include <QPointF>
#include <functional>

class QMouseEvent;
class QWidget;

namespace halvex::platform {

// Pointer entry, exit and movement over a view's current bounds (a tracking area that is "active
// always"): it reports also while our application is not the active one and follows the view as it
// moves and resizes. When the view is shown its state is taken from where the pointer is, so a
// control that appears under a resting pointer is hovered (and one that was hovered when it was
// hidden is not, once the pointer has gone elsewhere).
//
// Qt delivers enter, leave and motion to every window on X11, active or not; the region turns on
// mouse tracking of its view to receive motion without a pressed button. Moves over the view's
// children count as moves over the view.
//
// Main thread only; the region is a child of its view and dies with it.
class HoverRegion : public QObject {
  Q_OBJECT

 public:
  struct Handlers {
    std::function<void()> entered;
    std::function<void()> exited;
    // Position in the view's coordinates; only with `reportMoves`.
    std::function<void(QPointF)> moved;
  };

  HoverRegion(QWidget* view, Handlers handlers, bool reportMoves = false);

  bool isInside() const { return inside_; }
  // Re-reads the pointer position and reports the difference (a view calls it after a change that
  // Qt does not report as a crossing, such as moving under a resting pointer).
  void resync();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* view() const;
  void setInside(bool inside);
  bool pointerInside() const;
  void reportMove(const QMouseEvent& move);

  Handlers handlers_;
  bool reportMoves_;
  bool inside_ = false;
  quint64 lastMoveTimestamp_ = 0;
  QPointF lastMoveGlobal_{-1e9, -1e9};
};

}  // namespace halvex::platform
