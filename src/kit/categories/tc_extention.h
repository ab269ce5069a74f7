#pragma once

#include <QColor>

class QWidget;

// Background colour and corner radius on any view, kept in the view's layer (see
// platform::ViewLayer): the getters never make a layer, the setters do. The radius rounds the fill
// only; children are not clipped.
struct TCExtention {
  static QColor backgroundColor(const QWidget* view);  // invalid: no layer or no fill
  static void setBackgroundColor(QWidget* view, const QColor& color);  // invalid clears
  static double cornerRadius(const QWidget* view);                     // 0 without a layer
  static void setCornerRadius(QWidget* view, double radius);
};
