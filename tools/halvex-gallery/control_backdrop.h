#pragma once

// A single control's picture: the control on a backdrop of the colour it is seen on.

#include <QColor>
#include <QSize>
#include <QWidget>
#include <memory>

#include "platform/view/view_layer.h"

namespace halvex::gallery {

// The content bar's dark grey and the light grey of the dialogs.
inline const QColor kBarBackdrop(0x2B, 0x2E, 0x36);
inline const QColor kLightBackdrop(0xF4, 0xF5, 0xF8);

// A backdrop the size of the control plus a margin, as a window would show it.
inline std::unique_ptr<QWidget> backdrop(const QColor& color, QSize controlSize) {
  auto host = std::make_unique<QWidget>();
  host->resize(controlSize + QSize(16, 16));
  halvex::platform::setViewBackgroundColor(host.get(), color);
  return host;
}

// A new control of `size` on `host`, inside its margin.
template <typename Control>
Control* placed(QWidget* host, QSize size) {
  auto* control = new Control(host);
  control->setGeometry(8, 8, size.width(), size.height());
  return control;
}

}  // namespace halvex::gallery
