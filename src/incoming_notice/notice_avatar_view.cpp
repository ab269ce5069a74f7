#include "incoming_notice/notice_avatar_view.h"

#include <QPainter>
#include <QPainterPath>

namespace {
const QColor kEmptyDisc(0xE4, 0xE7, 0xED);
}

HXNoticeAvatarView::HXNoticeAvatarView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
}

void HXNoticeAvatarView::setImage(const QImage& image) {
  image_ = image;
  update();
}

void HXNoticeAvatarView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // A circle of half the width as radius, the picture clipped to it.
  const QRectF bounds = rect();
  QPainterPath circle;
  circle.addEllipse(bounds);
  if (image_.isNull()) {
    painter.fillPath(circle, kEmptyDisc);
    return;
  }
  painter.setClipPath(circle);
  // Fill the circle, cutting the longer side of the picture evenly.
  QSizeF source = QSizeF(image_.size()).scaled(bounds.size(), Qt::KeepAspectRatioByExpanding);
  const qreal scale = source.width() / image_.width();
  const QSizeF cut(bounds.width() / scale, bounds.height() / scale);
  const QRectF sourceRect((image_.width() - cut.width()) / 2, (image_.height() - cut.height()) / 2,
                          cut.width(), cut.height());
  painter.drawImage(bounds, image_, sourceRect);
}
