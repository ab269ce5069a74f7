#include "kit/categories/tc_extention.h"

#include "platform/view/view_layer.h"

QColor TCExtention::backgroundColor(const QWidget* view) {
  return halvex::platform::viewBackgroundColor(view);
}

void TCExtention::setBackgroundColor(QWidget* view, const QColor& color) {
  halvex::platform::setViewBackgroundColor(view, color);
}

double TCExtention::cornerRadius(const QWidget* view) {
  return halvex::platform::viewCornerRadius(view);
}

void TCExtention::setCornerRadius(QWidget* view, double radius) {
  halvex::platform::setViewCornerRadius(view, radius);
}
