#include "platform/view/hover_region.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace halvex::platform {

HoverRegion::HoverRegion(QWidget* view, Handlers handlers, bool reportMoves)
    : QObject(view), handlers_(std::move(handlers)), reportMoves_(reportMoves) {
  if (reportMoves_) {
    view->setMouseTracking(true);
    // Motion over a child goes to the child (and, without mouse tracking there, no further than
    // the application's filters): watch the application to see moves over the view's children.
    QCoreApplication::instance()->installEventFilter(this);
  }
  view->installEventFilter(this);
  if (view->isVisible()) inside_ = pointerInside();
}

QWidget* HoverRegion::view() const { return static_cast<QWidget*>(parent()); }

bool HoverRegion::pointerInside() const {
  const QWidget* v = view();
  if (!v->isVisible()) return false;
  return v->rect().contains(v->mapFromGlobal(QCursor::pos()));
}

void HoverRegion::setInside(bool inside) {
  if (inside == inside_) return;
  inside_ = inside;
  const auto& handler = inside ? handlers_.entered : handlers_.exited;
  if (handler) handler();
}

void HoverRegion::resync() { setInside(pointerInside()); }

void HoverRegion::reportMove(const QMouseEvent& move) {
  // One motion can reach us several times (the application filter, then ours on the view, and
  // once more per parent it propagates to): report it once.
  const QPointF global = move.globalPosition();
  if (move.timestamp() == lastMoveTimestamp_ && global == lastMoveGlobal_) return;
  lastMoveTimestamp_ = move.timestamp();
  lastMoveGlobal_ = global;
  if (inside_ && handlers_.moved) handlers_.moved(view()->mapFromGlobal(global));
}

bool HoverRegion::eventFilter(QObject* watched, QEvent* event) {
  if (watched != parent()) {
    // The application filter: moves over the view's children count as moves over the view.
    if (event->type() == QEvent::MouseMove && watched->isWidgetType() &&
        view()->isAncestorOf(static_cast<QWidget*>(watched))) {
      reportMove(*static_cast<QMouseEvent*>(event));
    }
    return false;
  }
  switch (event->type()) {
    case QEvent::Enter:
      setInside(true);
      break;
    case QEvent::Leave:
      setInside(false);
      break;
    case QEvent::MouseMove: {
      const auto* move = static_cast<QMouseEvent*>(event);
      // While a button is held the view grabs the pointer and Qt reports no crossings until the
      // release: follow the bounds from the motion so a drag out of the view counts as an exit.
      if (move->buttons() != Qt::NoButton)
        setInside(view()->rect().contains(move->position().toPoint()));
      if (reportMoves_) reportMove(*move);
      break;
    }
    case QEvent::Show:
      resync();
      break;
    default:
      break;
  }
  return false;
}

}  // namespace halvex::platform
