#pragma once

#include <QImage>
#include <QRectF>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "shell/message/json_value.h"

// The kinds of shareable source. The numbers travel to the main client in the model's JSON text:
// never renumber them.
enum HXShareType : std::uint64_t {
  HXShareTypeDisplay = 0,
  HXShareTypePartialDisplay = 1,
  HXShareTypeWhiteboard = 2,
  HXShareTypeWindow = 3,
};

// The whiteboard's identity among the sources.
inline constexpr std::int64_t kWhiteboardUniqueId = -188;

// One shareable source of the picker: a display, the centred part of the first display, the
// whiteboard or one application window. Made on the list-building worker, then read and changed
// on the main thread only (the lists are handed over whole, never shared while being built).
class HXShareSelectCellModel {
 public:
  std::int32_t pid = 0;
  std::uint64_t shareType = HXShareTypeDisplay;
  std::int64_t displayId = 0;
  std::int64_t uniqueId = 0;
  std::optional<std::string> title;
  std::optional<std::string> windowOwnerName;
  QImage image;  // never part of the JSON text
  std::optional<std::string> bounds;
  std::optional<std::string> displayBounds;

  // Not part of the JSON text: for displays, the frame in window-list coordinates (top-left origin
  // at the primary display), so windows can be matched to displays on both axes.
  QRectF windowListFrame;

  // The copy rule: same kind, display, process and texts, the same image, identity + 1. It starts
  // the part-of-the-first-display entry.
  std::shared_ptr<HXShareSelectCellModel> copy() const;

  // The JSON object of the model's fields: "image" never, string fields only when set.
  JsonValue toJsonObject() const;
  // Its compact text, as it travels under "model" in the share-selected message.
  std::string toJsonText() const;
};

using CellModelPtr = std::shared_ptr<HXShareSelectCellModel>;
