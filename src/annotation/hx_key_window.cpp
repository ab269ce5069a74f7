#include "annotation/hx_key_window.h"

#include <QPainter>

HXKeyWindow::HXKeyWindow(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
}

void HXKeyWindow::setBackdrop(const QImage& backdrop) {
  backdrop_ = backdrop;
  update();
}

void HXKeyWindow::paintEvent(QPaintEvent*) {
  if (backdrop_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(rect(), backdrop_);
}
