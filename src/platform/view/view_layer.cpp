#include "platform/view/view_layer.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <algorithm>

#include "platform/view/implicit_animation.h"

namespace halvex::platform {

namespace {
constexpr const char* kLayerName = "halvex.viewLayer";
constexpr const char* kAlphaAnimation = "alpha";
}  // namespace

ViewLayer::ViewLayer(QWidget* view) : QObject(view) {
  setObjectName(QString::fromLatin1(kLayerName));
  view->installEventFilter(this);
}

QWidget* ViewLayer::view() const { return static_cast<QWidget*>(parent()); }

ViewLayer* ViewLayer::of(const QWidget* view) {
  if (!view) return nullptr;
  return view->findChild<ViewLayer*>(QString::fromLatin1(kLayerName), Qt::FindDirectChildrenOnly);
}

ViewLayer* ViewLayer::ensure(QWidget* view) {
  if (!view) return nullptr;
  if (ViewLayer* layer = of(view)) return layer;
  return new ViewLayer(view);
}

void ViewLayer::setBackgroundColor(const QColor& color) {
  background_ = color;
  view()->update();
}

void ViewLayer::setCornerRadius(qreal radius) {
  cornerRadius_ = std::max<qreal>(0, radius);
  view()->update();
}

void ViewLayer::setAlpha(qreal alpha) {
  alpha_ = std::clamp<qreal>(alpha, 0, 1);
  ImplicitAnimation::cancel(this, kAlphaAnimation);
  setPresentedAlpha(alpha_);
}

void ViewLayer::setPresentedAlpha(qreal alpha) {
  presented_ = std::clamp<qreal>(alpha, 0, 1);
  QWidget* v = view();
  if (v->isWindow()) {
    v->setWindowOpacity(presented_);
    return;
  }
  // An opacity effect costs an offscreen pass per paint: keep it only while it changes something.
  if (presented_ >= 1.0) {
    if (opacity_) v->setGraphicsEffect(nullptr);  // deletes the effect
    return;
  }
  if (!opacity_) {
    opacity_ = new QGraphicsOpacityEffect(v);
    v->setGraphicsEffect(opacity_);
  }
  opacity_->setOpacity(presented_);
}

bool ViewLayer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::Paint && background_.isValid() &&
      background_.alpha() > 0) {
    QWidget* v = view();
    QPainter painter(v);
    painter.setRenderHint(QPainter::Antialiasing, cornerRadius_ > 0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background_);
    const QRectF bounds = v->rect();
    if (cornerRadius_ > 0)
      painter.drawRoundedRect(bounds, cornerRadius_, cornerRadius_);
    else
      painter.fillRect(bounds, background_);
  }
  return false;  // the view paints itself over the fill
}

QColor viewBackgroundColor(const QWidget* view) {
  const ViewLayer* layer = ViewLayer::of(view);
  return layer ? layer->backgroundColor() : QColor();
}

void setViewBackgroundColor(QWidget* view, const QColor& color) {
  if (ViewLayer* layer = ViewLayer::ensure(view)) layer->setBackgroundColor(color);
}

qreal viewCornerRadius(const QWidget* view) {
  const ViewLayer* layer = ViewLayer::of(view);
  return layer ? layer->cornerRadius() : 0;
}

void setViewCornerRadius(QWidget* view, qreal radius) {
  if (ViewLayer* layer = ViewLayer::ensure(view)) layer->setCornerRadius(radius);
}

qreal viewAlpha(const QWidget* view) {
  const ViewLayer* layer = ViewLayer::of(view);
  return layer ? layer->alpha() : 1.0;
}

void setViewAlpha(QWidget* view, qreal alpha) {
  if (ViewLayer* layer = ViewLayer::ensure(view)) layer->setAlpha(alpha);
}

}  // namespace halvex::platform
