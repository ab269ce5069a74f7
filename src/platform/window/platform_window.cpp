#include "platform/window/platform_window.h"

#include <QBackingStore>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/geometry/y_up_geometry.h"
#include "platform/window/background_drag.h"
#include "platform/window/compositing.h"
#include "platform/window/root_watch.h"
#include "platform/window/stacking_keeper.h"
#include "platform/window/window_kind.h"
#include "platform/window/x_window_ops.h"

namespace halvex::platform {

namespace {

// Every live platform window, in attach order. Main thread only.
std::vector<PlatformWindow*>& registry() {
  static std::vector<PlatformWindow*> windows;
  return windows;
}

std::uint64_t nextRaiseSerial() {
  static std::uint64_t serial = 0;
  return ++serial;
}

bool onX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

}  // namespace

PlatformWindow* PlatformWindow::attach(QWidget* window, const WindowOptions& options) {
  if (!window) return nullptr;
  if (PlatformWindow* existing = of(window)) return existing;
  return new PlatformWindow(window, options);
}

PlatformWindow* PlatformWindow::of(const QWidget* window) {
  if (!window) return nullptr;
  return window->findChild<PlatformWindow*>(QString(), Qt::FindDirectChildrenOnly);
}

std::vector<PlatformWindow*> PlatformWindow::all() { return registry(); }

PlatformWindow::PlatformWindow(QWidget* window, const WindowOptions& options)
    : QObject(window),
      widget_(window),
      options_(options),
      level_(options.level),
      spaces_(options.spaces),
      ignoresMouse_(options.clickThrough) {
  registry().push_back(this);
  if (options_.transparent) widget_->setAttribute(Qt::WA_TranslucentBackground);
  if (const char* title = traitsOf(options_.kind).title;
      title && widget_->windowTitle().isEmpty()) {
    widget_->setWindowTitle(QString::fromUtf8(title));
  }
  applyFlags();
  widget_->winId();  // the native window exists from now on: its id can be handed out
  applyKind();
  widget_->installEventFilter(this);
  if (QWindow* handle = widget_->windowHandle()) {
    connect(handle, &QWindow::screenChanged, this, &PlatformWindow::screenChanged);
    // Every press in the window, whichever child widget takes it.
    if (options_.activatesOnClick) handle->installEventFilter(this);
  }
  connect(&Compositing::instance(), &Compositing::activeChanged, this, [this] { applyShape(); });
  // Framed by a window manager (again): see framed().
  connect(&RootWatch::instance(), &RootWatch::reparented, this, [this](std::uint32_t window) {
    if (window == widget_->internalWinId()) framed();
  });
  connect(&RootWatch::instance(), &RootWatch::currentDesktopChanged, this,
          [this] { followCurrentDesktop(); });
  applySpaces();
  setMovableByBackground(options_.movableByBackground);
}

PlatformWindow::~PlatformWindow() {
  auto& windows = registry();
  windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
}

void PlatformWindow::applyFlags() {
  Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
  if (options_.overrideRedirect) flags |= Qt::X11BypassWindowManagerHint;
  if (floatsAboveNormalWindows(level_)) flags |= Qt::WindowStaysOnTopHint;
  if (!options_.takesFocus) flags |= Qt::WindowDoesNotAcceptFocus;
  if (ignoresMouse_) flags |= Qt::WindowTransparentForInput;
  widget_->setWindowFlags(flags);
}

void PlatformWindow::show(bool activate) {
  if (!options_.takesFocus) activate = false;
  // No window manager stands between an override-redirect window and the focus: Qt would take
  // it at once. Like a managed window of ours, it becomes the active one only while our
  // application is active already, never taking the keyboard from another application.
  if (options_.overrideRedirect && QGuiApplication::applicationState() != Qt::ApplicationActive) {
    activate = false;
  }
  widget_->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
  // Qt copies the attribute to its window only when the window is created, and ours exists
  // from attach on; the xcb plugin reads this property when mapping, and maps with
  // _NET_WM_USER_TIME 0 (EWMH: do not focus on map) when it is true.
  if (QWindow* handle = widget_->windowHandle()) {
    handle->setProperty("_q_showWithoutActivating", !activate);
  }
  applySpaces();
  raiseSerial_ = nextRaiseSerial();
  widget_->show();
  if (activate) widget_->activateWindow();
  // X keeps a window's stacking position across unmap and map: a window shown again must be
  // restacked after the map, never only before it.
  restack();
}

void PlatformWindow::orderFront() { show(false); }
void PlatformWindow::makeKeyAndOrderFront() { show(true); }
void PlatformWindow::orderOut() { widget_->hide(); }
bool PlatformWindow::isVisible() const { return widget_->isVisible(); }

void PlatformWindow::prepareFirstShow() {
  QWindow* handle = widget_->windowHandle();
  QBackingStore* store = widget_->backingStore();
  if (!handle || !store || widget_->isVisible()) return;
  // The backing store Qt paints the widget into: on X a shared-memory image, made at the first
  // paint and kept while the size stays. Filled once here so that its pages exist too.
  const QRect whole(QPoint(0, 0), widget_->size());
  store->resize(whole.size());
  store->beginPaint(QRegion(whole));
  if (QPaintDevice* device = store->paintDevice()) {
    QPainter painter(device);
    painter.fillRect(whole, widget_->palette().window());
  }
  store->endPaint();
  // The platform keeps each cursor it loaded; showing the window then finds this one.
  handle->setCursor(widget_->cursor());
  StackingKeeper::instance();
}

void PlatformWindow::setIgnoresMouseEvents(bool ignores) {
  ignoresMouse_ = ignores;
  // QWidget::setWindowFlags would recreate (and so hide) the window: switch the live QWindow,
  // and tell the widget without touching the window system so both agree.
  widget_->overrideWindowFlags(ignores ? widget_->windowFlags() | Qt::WindowTransparentForInput
                                       : widget_->windowFlags() & ~Qt::WindowTransparentForInput);
  if (QWindow* handle = widget_->windowHandle()) {
    handle->setFlag(Qt::WindowTransparentForInput, ignores);
  }
  // Taking input again, Qt sets the input shape to the window's current rectangle (which a later
  // resize would not follow): our region, or the default shape, goes back on.
  if (!ignores) applyInputRegion();
}

void PlatformWindow::setLevel(int level) {
  level_ = level;
  const bool above = floatsAboveNormalWindows(level);
  widget_->overrideWindowFlags(above ? widget_->windowFlags() | Qt::WindowStaysOnTopHint
                                     : widget_->windowFlags() & ~Qt::WindowStaysOnTopHint);
  if (QWindow* handle = widget_->windowHandle()) handle->setFlag(Qt::WindowStaysOnTopHint, above);
  if (isVisible()) restack();
}

void PlatformWindow::setSpaces(Spaces spaces) {
  spaces_ = spaces;
  applySpaces();
}

void PlatformWindow::setVisibleShape(const QRegion& region) {
  visibleShape_ = region;
  hasVisibleShape_ = true;
  applyShape();
}

void PlatformWindow::clearVisibleShape() {
  visibleShape_ = QRegion();
  hasVisibleShape_ = false;
  applyShape();
}

bool PlatformWindow::needsVisibleShape() const {
  return options_.transparent && !Compositing::instance().isActive();
}

void PlatformWindow::setInputRegion(const QRegion& region) {
  hasInputRegion_ = true;
  inputRegion_ = region;
  applyInputRegion();
}

void PlatformWindow::clearInputRegion() {
  const bool had = hasInputRegion_;
  hasInputRegion_ = false;
  inputRegion_ = QRegion();
  if (had) applyInputRegion();
}

void PlatformWindow::applyInputRegion() {
  xcb_connection_t* connection = x11::windowConnection();
  // internalWinId: never create a native window here (this runs when Qt destroys one, too).
  const auto window = static_cast<xcb_window_t>(widget_->internalWinId());
  if (!connection || !window) return;
  // While the window ignores the mouse, Qt's empty input shape stands; ours returns after.
  if (ignoresMouse_) return;
  if (!hasInputRegion_) {
    x11::setInputShape(connection, window, nullptr);
  } else {
    // The region is in the widget's logical pixels; the shape is in the window's device pixels.
    const qreal ratio = widget_->devicePixelRatioF();
    QRegion device;
    for (const QRect& rect : inputRegion_) {
      device +=
          QRectF(rect.x() * ratio, rect.y() * ratio, rect.width() * ratio, rect.height() * ratio)
              .toAlignedRect();
    }
    x11::setInputShape(connection, window, &device);
  }
  xcb_flush(connection);
}

void PlatformWindow::framed() {
  xcb_connection_t* connection = x11::windowConnection();
  const auto window = static_cast<xcb_window_t>(widget_->internalWinId());
  if (!connection || !window || options_.overrideRedirect) return;
  // Put back in a frame (mapped again, or by a manager that started). A manager copies a
  // client's input shape to its frame when told of a change, not when it takes the window.
  if (hasInputRegion_) applyInputRegion();
  // A window hidden and shown again at once may be taken again before the manager has removed
  // the states of its withdrawal, which then leaves it without ours: ask for them once more.
  // Whether it is in a frame is asked in one round trip, not by a climb to the root: this runs as
  // the manager maps the window, ahead of its first paint.
  if (x11::isRootChild(connection, window)) return;
  x11::addStatesThroughManager(connection, window, "_NET_WM_STATE_SKIP_TASKBAR",
                               "_NET_WM_STATE_SKIP_PAGER");
  if (floatsAboveNormalWindows(level_)) {
    x11::addStatesThroughManager(connection, window, "_NET_WM_STATE_ABOVE", nullptr);
  }
  xcb_flush(connection);
}

void PlatformWindow::applyKind() {
  xcb_connection_t* connection = x11::windowConnection();
  const auto window = static_cast<xcb_window_t>(widget_->internalWinId());
  if (!connection || !window) return;
  x11::setKindProperties(connection, window, options_.kind);
  // Window managers never see override-redirect windows: no taskbar, pager or switcher to skip.
  if (!options_.overrideRedirect) {
    x11::addSkipStates(connection, window, RootWatch::instance().windowManagerRuns());
  }
  xcb_flush(connection);
}

void PlatformWindow::setVeiled(bool veiled) {
  if (veiled_ == veiled) return;
  veiled_ = veiled;
  // A compositor may keep the shape it read at the map: fully transparent (EWMH
  // _NET_WM_WINDOW_OPACITY) as well, which compositors follow as it changes.
  if (QWindow* handle = widget_->windowHandle()) handle->setOpacity(veiled ? 0.0 : 1.0);
  applyShape();
}

void PlatformWindow::applyShape() {
  QWindow* handle = widget_->windowHandle();
  // Shapes are X's: other platforms (the offscreen one of tests and pictures) have no masks and
  // would warn at each change.
  if (!handle || !onX11()) return;
  // Veiled: one pixel outside the window (no shape at all would show it whole).
  if (veiled_)
    handle->setMask(QRegion(-1, -1, 1, 1));
  else
    handle->setMask(hasVisibleShape_ && needsVisibleShape() ? visibleShape_ : QRegion());
  // Now, not at Qt's next flush: a click right after must meet the new shape.
  if (xcb_connection_t* connection = x11::windowConnection()) xcb_flush(connection);
}

QRectF PlatformWindow::frame() const { return fromQtRect(QRectF(widget_->geometry())); }

void PlatformWindow::setFrame(const QRectF& yUpFrame) {
  widget_->setGeometry(roundedRect(toQtRect(yUpFrame)));
}

void PlatformWindow::reassertFramePosition() {
  xcb_connection_t* connection = x11::windowConnection();
  const auto window = static_cast<xcb_window_t>(widget_->internalWinId());
  if (!connection || !window || !widget_->isVisible()) return;
  const qreal ratio = widget_->devicePixelRatioF();
  const QPoint position = widget_->geometry().topLeft();
  const std::uint32_t values[] = {
      static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(position.x() * ratio))),
      static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(position.y() * ratio)))};
  xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
  xcb_flush(connection);
}

void PlatformWindow::setFrameOrigin(const QPointF& yUpOrigin) {
  setFrame(QRectF(yUpOrigin, QSizeF(widget_->size())));
}

void PlatformWindow::setMovableByBackground(bool movable) {
  options_.movableByBackground = movable;
  if (movable && !drag_) drag_ = new BackgroundDrag(widget_);
  if (!movable && drag_) {
    delete drag_;
    drag_ = nullptr;
  }
}

bool PlatformWindow::isMovableByBackground() const { return drag_ != nullptr; }

WindowNumber PlatformWindow::windowNumber() const {
  if (!onX11()) return 0;
  return static_cast<WindowNumber>(widget_->winId());
}

QScreen* PlatformWindow::screen() const { return widget_->screen(); }

void PlatformWindow::applySpaces() {
  xcb_connection_t* connection = x11::windowConnection();
  if (!connection || !widget_->windowHandle()) return;
  const auto window = static_cast<xcb_window_t>(widget_->winId());
  // A hidden window is not mapped (Qt unmapped it): the show path asks the server nothing.
  const bool managedAndMapped = widget_->isVisible() && !options_.overrideRedirect &&
                                RootWatch::instance().windowManagerRuns() &&
                                x11::isViewable(connection, window);
  if (spaces_ == Spaces::AllSpaces) {
    x11::setDesktop(connection, window, managedAndMapped, &x11::kAllDesktops);
  } else if (managedAndMapped) {
    // Leaving every desktop: EWMH has no "current" value, so name the current desktop.
    const std::uint32_t current = x11::currentDesktop(connection);
    x11::setDesktop(connection, window, true, &current);
  } else {
    // Unmapped: without the property the manager puts the window on the current desktop.
    x11::setDesktop(connection, window, false, nullptr);
  }
  xcb_flush(connection);
}

void PlatformWindow::followCurrentDesktop() {
  if (spaces_ != Spaces::FollowsActiveSpace || options_.overrideRedirect || !isVisible()) return;
  xcb_connection_t* connection = x11::windowConnection();
  if (!connection || !RootWatch::instance().windowManagerRuns()) return;
  // The manager has just hidden the window with the desktop it was on (so it is not viewable
  // now): ask it to move the window to the desktop the user went to.
  const std::uint32_t current = x11::currentDesktop(connection);
  x11::setDesktop(connection, static_cast<xcb_window_t>(widget_->winId()), true, &current);
  xcb_flush(connection);
}

void PlatformWindow::restack() { StackingKeeper::instance().restack(this); }

void PlatformWindow::activateOnClick(unsigned long time) {
  QWindow* handle = widget_->windowHandle();
  if (!handle || QGuiApplication::focusWindow() == handle) return;
  xcb_connection_t* connection = x11::windowConnection();
  const auto window = static_cast<xcb_window_t>(widget_->internalWinId());
  if (!connection || !window) return;
  // The press's own server time: a window manager refuses focus requests older than the last
  // user action, and a direct SetInputFocus with an older time does nothing.
  x11::focusOnUserAction(connection, window,
                         !options_.overrideRedirect && RootWatch::instance().windowManagerRuns(),
                         static_cast<std::uint32_t>(time));
}

bool PlatformWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != widget_) {
    if (watched == widget_->windowHandle() && event->type() == QEvent::MouseButtonPress) {
      activateOnClick(static_cast<QMouseEvent*>(event)->timestamp());
    }
    return false;
  }
  switch (event->type()) {
    case QEvent::Move:
      // Qt sends a move with the position the window already had at every show: only a real
      // move is one (the bar restarts its countdown on a move).
      if (const auto* move = static_cast<QMoveEvent*>(event); move->pos() != move->oldPos())
        emit moved();
      break;
    case QEvent::Show:
      // Sent before the window is mapped: a manager removes _NET_WM_STATE from a withdrawn
      // window, so the skip states go back on before every map.
      applyKind();
      // Shown by code that did not go through orderFront: keep the level order all the same.
      raiseSerial_ = nextRaiseSerial();
      StackingKeeper::instance().restackSoon();
      break;
    case QEvent::WinIdChange:
      // A new native window (Qt recreates it for some flag changes) has none of our properties.
      applyKind();
      applyInputRegion();
      break;
    default:
      break;
  }
  return false;
}

}  // namespace halvex::platform
