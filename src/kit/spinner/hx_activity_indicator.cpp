#include "kit/spinner/hx_activity_indicator.h"

#include <QPainter>
#include <QVariantAnimation>

#include "kit/support/main_thread.h"

namespace {
constexpr int kTurnMilliseconds = 1000;
}

HXActivityIndicator::HXActivityIndicator(QWidget* parent)
    : QWidget(parent), rotation_(new QVariantAnimation(this)) {
  setAttribute(Qt::WA_TranslucentBackground);
  rotation_->setStartValue(0.0);
  rotation_->setEndValue(360.0);
  rotation_->setDuration(kTurnMilliseconds);
  // A spinner that stops by itself while its owner still waits would say "stuck"; it turns until
  // its owner stops it.
  rotation_->setLoopCount(-1);
  QObject::connect(rotation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    angle_ = v.toReal();
    update();
  });
}

void HXActivityIndicator::setImage(const QPixmap& image) {
  image_ = image;
  updateGeometry();
  update();
}

QSize HXActivityIndicator::sizeHint() const {
  if (image_.isNull()) return {0, 0};
  return image_.deviceIndependentSize().toSize();
}

bool HXActivityIndicator::isAnimating() const {
  return rotation_->state() == QAbstractAnimation::Running;
}

void HXActivityIndicator::startAnimating() {
  halvex::kit::runOnMainThread(this, [](HXActivityIndicator* self) { self->startOnMain(); });
}

void HXActivityIndicator::stopAnimating() {
  halvex::kit::runOnMainThread(this, [](HXActivityIndicator* self) { self->stopOnMain(); });
}

void HXActivityIndicator::startOnMain() {
  if (isAnimating()) return;
  angle_ = 0;
  rotation_->start();
  setHidden(false);
}

void HXActivityIndicator::stopOnMain() {
  rotation_->stop();
  angle_ = 0;
  setHidden(true);
}

void HXActivityIndicator::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Turn about the view's centre, the image drawn centred at its own size (scaled down to fit).
  QSizeF drawn = image_.deviceIndependentSize();
  drawn.scale(QSizeF(size()).boundedTo(drawn), Qt::KeepAspectRatio);
  const QPointF centre = QRectF(rect()).center();
  painter.translate(centre);
  painter.rotate(angle_);
  painter.drawPixmap(QRectF(QPointF(-drawn.width() / 2, -drawn.height() / 2), drawn), image_,
                     QRectF(image_.rect()));
}
