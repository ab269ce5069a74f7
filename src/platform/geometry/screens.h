#pragma once

#include <QObject>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/geometry/y_up_geometry.h"

class QScreen;

namespace halvex::platform {

// A display's id: from its RandR output id, stable while the output exists and never 0. Where RandR
// has no output for a screen (offscreen platform, an X server without RandR) the id is derived
// from the screen's name, still stable and non-zero.
using DisplayId = std::uint32_t;

// Display ids are even: the share-source picker names the part of a display by "display id + 1",
// which must never be another display's id. An output's id is its RandR output id (an X resource
// id, below 2^29) doubled; a display without an output gets an even hash of its name with the top
// bit set, which no doubled output id reaches.
DisplayId displayIdForOutput(std::uint32_t randrOutput);
DisplayId displayIdForName(const QString& name);

// A display as a screen source reports it, in Qt's global coordinates.
struct ScreenLayout {
  DisplayId id = 0;
  QString name;
  QRect geometry;
  QRect availableGeometry;  // the work area: without panels and docks
  qreal devicePixelRatio = 1;
  bool primary = false;
  qreal refreshRate = 60;
};

// A display in the y-up global space (see y_up_geometry.h).
struct Screen {
  DisplayId displayId = 0;
  QString name;
  QRectF frame;         // y-up
  QRectF visibleFrame;  // y-up, the work area
  QRectF qtGeometry;    // the same frame in Qt's global coordinates
  QRectF qtAvailableGeometry;
  qreal devicePixelRatio = 1;
  bool isPrimary = false;
  qreal refreshRate = 60;
};

// Where the screen list comes from: Qt's screens, or a fake in tests.
class ScreenSource {
 public:
  virtual ~ScreenSource() = default;
  virtual std::vector<ScreenLayout> screens() const = 0;
  // The display of the active window (of whatever application), else of the pointer; nothing
  // when neither is known.
  virtual std::optional<DisplayId> activeWindowDisplay() const = 0;
};

// The display whose area on the root (device pixels) holds the largest part of `nativeRect`;
// nothing when it lies on none.
std::optional<DisplayId> displayHoldingMost(const std::vector<ScreenLayout>& layouts,
                                            const QRect& nativeRect);

// The displays, read from the source at each call (screens come and go). Main thread only.
class ScreenList : public QObject {
  Q_OBJECT

 public:
  static ScreenList& instance();

  std::vector<Screen> screens() const;
  // The primary display; the first screen when none is marked primary; an empty screen with id 0
  // when there is no screen at all.
  Screen primary() const;
  // The screen of the active window (the window manager's, whatever application it belongs to),
  // else the screen under the pointer, else the primary display.
  Screen mainScreen() const;
  // The screen whose frame holds the y-up point (edges: left and bottom inclusive).
  std::optional<Screen> screenContaining(const QPointF& yUp) const;
  std::optional<Screen> screenWithId(DisplayId id) const;
  // The coordinate space of the current primary display.
  YUpSpace space() const;
  // Qt's screen for a display id; nullptr for an unknown id or a fake source.
  QScreen* qtScreen(DisplayId id) const;

  // Replaces where screens come from (tests); nullptr goes back to Qt's screens.
  void setSource(std::shared_ptr<const ScreenSource> source);

  // Converts a source's layouts into y-up screens (exposed for tests of layouts).
  static std::vector<Screen> fromLayouts(const std::vector<ScreenLayout>& layouts);

 signals:
  // A screen was added or removed, or a geometry changed.
  void screensChanged();

 private:
  ScreenList();
  std::shared_ptr<const ScreenSource> source_;
};

// Reads Qt's screens; display ids from RandR where an X server answers.
std::shared_ptr<const ScreenSource> makeQtScreenSource();

}  // namespace halvex::platform
