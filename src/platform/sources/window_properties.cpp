#include "platform/sources/window_properties.h"

#include <algorithm>
#include <optional>

namespace halvex::platform {

namespace {

// A frame or shadow wider than this is another client's mistake, not a size.
constexpr std::uint32_t kMaxSide = 4096;

struct Sides {
  int left = 0, right = 0, top = 0, bottom = 0;
};

std::optional<Sides> sidesOf(const std::vector<std::uint32_t>& values) {
  if (values.size() != 4) return std::nullopt;
  if (std::any_of(values.begin(), values.end(), [](std::uint32_t v) { return v > kMaxSide; })) {
    return std::nullopt;
  }
  return Sides{static_cast<int>(values[0]), static_cast<int>(values[1]),
               static_cast<int>(values[2]), static_cast<int>(values[3])};
}

// The margin, when it leaves something of a window of `size`.
std::optional<Sides> marginWithin(QSize size, const std::vector<std::uint32_t>& margin) {
  const auto sides = sidesOf(margin);
  if (!sides || sides->left + sides->right >= size.width() ||
      sides->top + sides->bottom >= size.height()) {
    return std::nullopt;
  }
  return sides;
}

}  // namespace

const std::vector<std::string_view>& ewmhWindowTypeNames() {
  static const std::vector<std::string_view> names = {
      "DESKTOP",       "DOCK",       "TOOLBAR", "MENU",         "UTILITY", "SPLASH", "DIALOG",
      "DROPDOWN_MENU", "POPUP_MENU", "TOOLTIP", "NOTIFICATION", "COMBO",   "DND",    "NORMAL"};
  return names;
}

std::string_view windowTypeOf(const std::vector<std::uint32_t>& types,
                              const std::vector<KnownWindowType>& known) {
  for (const std::uint32_t atom : types) {
    if (atom == 0) continue;
    for (const KnownWindowType& type : known) {
      if (type.atom == atom) return type.name;
    }
  }
  return "NORMAL";
}

QRect visibleWindowFrame(const QRect& client, const std::vector<std::uint32_t>& frameExtents,
                         const std::vector<std::uint32_t>& clientMargin) {
  QRect frame = client;
  if (const auto margin = marginWithin(client.size(), clientMargin)) {
    frame.adjust(margin->left, margin->top, -margin->right, -margin->bottom);
  }
  if (const auto sides = sidesOf(frameExtents)) {
    frame.adjust(-sides->left, -sides->top, sides->right, sides->bottom);
  }
  return frame;
}

QRect visibleClientArea(QSize clientSize, const std::vector<std::uint32_t>& clientMargin) {
  QRect area(QPoint(), clientSize);
  if (const auto margin = marginWithin(clientSize, clientMargin)) {
    area.adjust(margin->left, margin->top, -margin->right, -margin->bottom);
  }
  return area;
}

}  // namespace halvex::platform
