#include "platform/geometry/screens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <map>
#include <string>

#include "platform/geometry/randr_outputs.h"
#include "platform/window/root_watch.h"
#include "platform/window/x_window_ops.h"

namespace halvex::platform {

DisplayId displayIdForOutput(std::uint32_t randrOutput) {
  return static_cast<DisplayId>((randrOutput & 0x1FFFFFFFu) << 1);
}

// Stable, non-zero id for a screen RandR does not know: FNV-1a of its name with the top bit set,
// so it cannot be mistaken for a (small) RandR output id.
DisplayId displayIdForName(const QString& name) {
  std::uint32_t hash = 2166136261u;
  for (const QChar c : name) {
    hash ^= c.unicode();
    hash *= 16777619u;
  }
  return (hash | 0x80000000u) & ~1u;
}

namespace {

// Main thread only (the cache below is unguarded).
class QtScreenSource final : public ScreenSource {
 public:
  std::vector<ScreenLayout> screens() const override {
    std::vector<ScreenLayout> layouts;
    if (!qGuiApp) return layouts;
    const auto& outputs = outputIds();
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (QScreen* screen : QGuiApplication::screens()) {
      ScreenLayout layout;
      layout.name = screen->name();
      const auto found = outputs.find(layout.name.toStdString());
      layout.id = found != outputs.end() && found->second != 0 ? displayIdForOutput(found->second)
                                                               : displayIdForName(layout.name);
      layout.geometry = screen->geometry();
      layout.availableGeometry = screen->availableGeometry();
      layout.devicePixelRatio = screen->devicePixelRatio();
      layout.primary = screen == primary;
      layout.refreshRate = screen->refreshRate() > 0 ? screen->refreshRate() : 60;
      layouts.push_back(layout);
    }
    return layouts;
  }

  std::optional<DisplayId> activeWindowDisplay() const override {
    if (!qGuiApp) return std::nullopt;
    const auto layouts = screens();
    // The active window of any application, as the window manager has it; it counts for the
    // screen that holds most of it.
    xcb_connection_t* connection = x11::windowConnection();
    if (connection && RootWatch::instance().windowManagerRuns()) {
      if (const auto active = x11::activeWindowRect(connection)) {
        if (const auto id = displayHoldingMost(layouts, *active)) return id;
      }
    }
    // No window manager, or nothing active: the user is where the pointer is.
    if (const QScreen* pointerScreen = QGuiApplication::screenAt(QCursor::pos())) {
      for (const auto& layout : layouts) {
        if (layout.name == pointerScreen->name()) return layout.id;
      }
    }
    return std::nullopt;
  }

 private:
  // RandR output ids by name cost an X round trip, and every coordinate conversion asks for the
  // screens: they are read again only when the set of screens changes.
  const std::map<std::string, std::uint32_t>& outputIds() const {
    QStringList names;
    for (const QScreen* screen : QGuiApplication::screens()) names.append(screen->name());
    if (!outputsRead_ || names != outputNames_) {
      outputs_ = x11::randrOutputIdsByName();
      outputNames_ = names;
      outputsRead_ = true;
    }
    return outputs_;
  }

  mutable bool outputsRead_ = false;
  mutable QStringList outputNames_;
  mutable std::map<std::string, std::uint32_t> outputs_;
};

// Qt keeps a screen's top-left corner in device pixels and divides only its size: a screen's
// area on the root, in device pixels.
QRect nativeArea(const ScreenLayout& layout) {
  const qreal ratio = layout.devicePixelRatio > 0 ? layout.devicePixelRatio : 1;
  return QRect(layout.geometry.topLeft(), (QSizeF(layout.geometry.size()) * ratio).toSize());
}

}  // namespace

std::optional<DisplayId> displayHoldingMost(const std::vector<ScreenLayout>& layouts,
                                            const QRect& nativeRect) {
  std::optional<DisplayId> best;
  qint64 bestArea = 0;
  for (const auto& layout : layouts) {
    const QRect common = nativeArea(layout).intersected(nativeRect);
    const qint64 area = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
    if (area > bestArea) {
      bestArea = area;
      best = layout.id;
    }
  }
  return best;
}

namespace {

const ScreenLayout* primaryLayout(const std::vector<ScreenLayout>& layouts) {
  if (layouts.empty()) return nullptr;
  const auto found = std::find_if(layouts.begin(), layouts.end(),
                                  [](const ScreenLayout& layout) { return layout.primary; });
  return found != layouts.end() ? &*found : &layouts.front();
}

}  // namespace

std::shared_ptr<const ScreenSource> makeQtScreenSource() {
  return std::make_shared<QtScreenSource>();
}

ScreenList::ScreenList() : source_(makeQtScreenSource()) {
  if (!qGuiApp) return;
  auto watch = [this](QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, &ScreenList::screensChanged);
    connect(screen, &QScreen::availableGeometryChanged, this, &ScreenList::screensChanged);
  };
  for (QScreen* screen : QGuiApplication::screens()) watch(screen);
  connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, watch](QScreen* screen) {
    watch(screen);
    emit screensChanged();
  });
  connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScreenList::screensChanged);
  connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &ScreenList::screensChanged);
}

ScreenList& ScreenList::instance() {
  static ScreenList* list = new ScreenList;  // lives as long as the process; never torn down
  return *list;
}

void ScreenList::setSource(std::shared_ptr<const ScreenSource> source) {
  source_ = source ? std::move(source) : makeQtScreenSource();
  emit screensChanged();
}

std::vector<Screen> ScreenList::fromLayouts(const std::vector<ScreenLayout>& layouts) {
  std::vector<Screen> screens;
  const ScreenLayout* primary = primaryLayout(layouts);
  if (!primary) return screens;
  const YUpSpace space(primary->geometry);
  for (const auto& layout : layouts) {
    Screen screen;
    screen.displayId = layout.id;
    screen.name = layout.name;
    screen.qtGeometry = layout.geometry;
    screen.qtAvailableGeometry = layout.availableGeometry;
    screen.frame = space.fromQt(QRectF(layout.geometry));
    screen.visibleFrame = space.fromQt(QRectF(layout.availableGeometry));
    screen.devicePixelRatio = layout.devicePixelRatio > 0 ? layout.devicePixelRatio : 1;
    screen.isPrimary = &layout == primary;
    screen.refreshRate = layout.refreshRate > 0 ? layout.refreshRate : 60;
    screens.push_back(screen);
  }
  return screens;
}

std::vector<Screen> ScreenList::screens() const { return fromLayouts(source_->screens()); }

Screen ScreenList::primary() const {
  for (const auto& screen : screens()) {
    if (screen.isPrimary) return screen;
  }
  return Screen{};
}

Screen ScreenList::mainScreen() const {
  if (const auto active = source_->activeWindowDisplay()) {
    if (auto screen = screenWithId(*active)) return *screen;
  }
  return primary();
}

std::optional<Screen> ScreenList::screenContaining(const QPointF& yUp) const {
  for (const auto& screen : screens()) {
    const QRectF& f = screen.frame;
    if (yUp.x() >= f.left() && yUp.x() < f.right() && yUp.y() >= f.top() && yUp.y() < f.bottom()) {
      return screen;
    }
  }
  return std::nullopt;
}

std::optional<Screen> ScreenList::screenWithId(DisplayId id) const {
  for (const auto& screen : screens()) {
    if (screen.displayId == id) return screen;
  }
  return std::nullopt;
}

YUpSpace ScreenList::space() const {
  const auto layouts = source_->screens();
  const ScreenLayout* primary = primaryLayout(layouts);
  return YUpSpace(primary ? QRectF(primary->geometry) : QRectF());
}

QScreen* ScreenList::qtScreen(DisplayId id) const {
  if (!qGuiApp) return nullptr;
  const auto screen = screenWithId(id);
  if (!screen) return nullptr;
  for (QScreen* candidate : QGuiApplication::screens()) {
    if (candidate->name() == screen->name && QRectF(candidate->geometry()) == screen->qtGeometry) {
      return candidate;
    }
  }
  return nullptr;
}

}  // namespace halvex::platform
