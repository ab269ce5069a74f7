#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QScreen>
#include <cstdint>
#include <vector>

#include "platform/window/window_level.h"
class QWidget;

namespace halvex::platform {

// Which virtual desktops a window appears on.
enum class Spaces {
  ActiveSpace,  // the desktop that is current when it is shown (the window manager's default)
  AllSpaces,    // every desktop: EWMH _NET_WM_DESKTOP 0xFFFFFFFF (sticky)
  // The desktop the user is on: shown there, and while shown moved along to each desktop the
  // user switches to (the window goes with the user instead of staying behind or showing on all).
  FollowsActiveSpace,
};

// The X window id of a top-level window, as handed to the main client; 0 when there is none.
using WindowNumber = std::uint32_t;

// What a window is to the window manager and to users' window rules: each kind has its own EWMH
// window type, WM_CLASS instance name and title (docs/windows.md lists them).
enum class WindowKind {
  Unspecified,
  ContentBar,
  ShareSelect,
  AnnotationToolbar,
  AnnotationCover,
  LittleWindow,
  IncomingNotice,
  SharingWarning,
  SpaceUnmute,
};

struct WindowOptions {
  WindowKind kind = WindowKind::Unspecified;
  int level = levelValue(WindowLevel::Normal);
  Spaces spaces = Spaces::ActiveSpace;
  // Translucent background; without a compositor the window shapes itself to its visible shape.
  bool transparent = false;
  // Mouse events pass through to what is below (can be switched later).
  bool clickThrough = false;
  // Not managed by the window manager: no focus, no decoration, naturally above managed windows.
  // Used by click-through windows and windows that cover the screen.
  bool overrideRedirect = false;
  // False: the window never becomes the active (key) window when shown, also not when asked to.
  bool takesFocus = true;
  // A press of a mouse button in the window makes it the active window, and so our application
  // the active one (whatever takesFocus says about showing): its keyboard reports (hold-space)
  // count from then on, until the user activates another application.
  bool activatesOnClick = false;
  // A press on the background (not taken by a control) drags the window.
  bool movableByBackground = false;
};

// The platform side of one top-level window: level, spaces, ordering in and out, input
// pass-through, shape and frame in y-up coordinates. Attached to a top-level QWidget, whose child
// it becomes (it lives exactly as long as the widget). Main thread only.
// Without an X server (offscreen platform) every X operation is a no-op and windowNumber() is 0.
class PlatformWindow : public QObject {
  Q_OBJECT

 public:
  // Makes `window` a frameless top-level window with these options and returns its platform
  // window; a widget that has one already keeps it (the options are not applied again).
  // Nullptr for a null widget.
  static PlatformWindow* attach(QWidget* window, const WindowOptions& options);
  // The platform window attached to `window`, or nullptr.
  static PlatformWindow* of(const QWidget* window);

  ~PlatformWindow() override;

  QWidget* widget() const { return widget_; }
  const WindowOptions& options() const { return options_; }
  // Grows each time the window is shown or raised; at equal levels the larger is on top.
  std::uint64_t raiseSerial() const { return raiseSerial_; }

  // Shows the window without activating it, and keeps the level order.
  void orderFront();
  // Shows the window and makes it the active window (unless it never takes focus).
  void makeKeyAndOrderFront();
  void orderOut();
  bool isVisible() const;
  // Does ahead, while the window is hidden, what Qt otherwise does at its first show: the
  // window-sized image it paints into is made and its pages touched, and the cursor the window
  // shows is loaded from the theme. A first show then costs what a later one does.
  void prepareFirstShow();

  // Switched on the live window: a shown window stays shown.
  void setIgnoresMouseEvents(bool ignores);
  bool ignoresMouseEvents() const { return ignoresMouse_; }

  void setLevel(int level);
  void setLevel(WindowLevel level) { setLevel(levelValue(level)); }
  int level() const { return level_; }

  void setSpaces(Spaces spaces);
  Spaces spaces() const { return spaces_; }

  // The region, in window coordinates, that the window draws; applied as the window's shape while
  // the window is transparent and no compositor runs (else the full window shows).
  void setVisibleShape(const QRegion& region);
  void clearVisibleShape();
  // The region, in window coordinates, that takes pointer input (the XShape input shape);
  // everywhere else clicks, scrolling and hover reach the window beneath. Applies with and
  // without a compositor, apart from the visible shape.
  void setInputRegion(const QRegion& region);
  void clearInputRegion();
  // True when the window is transparent and no compositing manager runs.
  bool needsVisibleShape() const;
  // Shows nothing and takes no input while staying mapped, with or without a compositor: a
  // screen read that must leave the window out uses it instead of ordering the window out, which
  // window managers answer by refocusing and restacking (and which ends a pointer grab).
  void setVeiled(bool veiled);
  bool isVeiled() const { return veiled_; }

  // The frame in y-up global coordinates.
  QRectF frame() const;
  void setFrame(const QRectF& yUpFrame);
  void setFrameOrigin(const QPointF& yUpOrigin);
  // Asks the X server (through the window manager, when there is one) for the frame's position
  // again, also when the toolkit believes the window is there already: after a move that was not
  // ours, the toolkit's idea of the place and the server's can differ.
  void reassertFramePosition();

  void setMovableByBackground(bool movable);
  bool isMovableByBackground() const;

  // The X window id; 0 without an X server. Creates the native window if needed.
  WindowNumber windowNumber() const;
  QScreen* screen() const;

  // Our live platform windows, in the order they were attached.
  static std::vector<PlatformWindow*> all();

 signals:
  // The window's position changed (by code or by a drag).
  void moved();
  // The window went to another screen.
  void screenChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  PlatformWindow(QWidget* window, const WindowOptions& options);
  void applyFlags();
  void applyShape();
  void applyInputRegion();
  void applyKind();
  void framed();
  void applySpaces();
  void followCurrentDesktop();
  void show(bool activate);
  void activateOnClick(unsigned long time);
  void restack();

  QWidget* widget_ = nullptr;
  WindowOptions options_;
  int level_ = 0;
  Spaces spaces_ = Spaces::ActiveSpace;
  bool ignoresMouse_ = false;
  bool hasVisibleShape_ = false;
  bool veiled_ = false;
  bool hasInputRegion_ = false;
  QRegion inputRegion_;
  QRegion visibleShape_;
  std::uint64_t raiseSerial_ = 0;  // at equal levels the larger is on top
  class BackgroundDrag* drag_ = nullptr;
};

}  // namespace halvex::platform
