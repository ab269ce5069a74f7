#pragma once

#include <QRect>
#include <QString>
#include <optional>
#include <vector>

#include "platform/geometry/screens.h"

namespace halvex::test {

// A screen layout the test writes; install it with ScreenList::instance().setSource().
class FakeScreens final : public platform::ScreenSource {
 public:
  std::vector<platform::ScreenLayout> layouts;
  std::optional<platform::DisplayId> active;
  std::vector<platform::ScreenLayout> screens() const override { return layouts; }
  std::optional<platform::DisplayId> activeWindowDisplay() const override { return active; }
};

// One display; its work area is the whole display unless `available` is given.
inline platform::ScreenLayout screenLayout(platform::DisplayId id, QRect geometry, bool primary,
                                           QRect available = {}) {
  platform::ScreenLayout l;
  l.id = id;
  l.name = QString("out-%1").arg(id);
  l.geometry = geometry;
  l.availableGeometry = available.isNull() ? geometry : available;
  l.primary = primary;
  return l;
}

}  // namespace halvex::test
