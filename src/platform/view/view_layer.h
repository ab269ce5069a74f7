#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

class QWidget;
class QGraphicsOpacityEffect;

namespace halvex::platform {

// What a view keeps beside its own drawing: a background fill, a corner radius for that fill and an
// alpha over the whole view. A view has a layer only once something asks for one; the getters never
// create it. The fill is painted before the view's own paintEvent and rounds only itself: children
// and the view's own drawing are not clipped to the rounded corners.
//
// Main thread only. The layer is a child QObject of its view and dies with it.
class ViewLayer : public QObject {
  Q_OBJECT

 public:
  // The view's layer, or nullptr when it has none.
  static ViewLayer* of(const QWidget* view);
  // The view's layer, made when missing ("wants a layer").
  static ViewLayer* ensure(QWidget* view);

  QColor backgroundColor() const { return background_; }
  // An invalid colour clears the fill.
  void setBackgroundColor(const QColor& color);

  qreal cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(qreal radius);

  // The view's model alpha: the value last set, also while an animation is still moving towards it.
  qreal alpha() const { return alpha_; }
  void setAlpha(qreal alpha);
  // What is on screen now (differs from alpha() while an animation runs).
  qreal presentedAlpha() const { return presented_; }
  void setPresentedAlpha(qreal alpha);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit ViewLayer(QWidget* view);
  QWidget* view() const;

  QColor background_;
  qreal cornerRadius_ = 0;
  qreal alpha_ = 1.0;
  qreal presented_ = 1.0;
  QPointer<QGraphicsOpacityEffect> opacity_;
};

// Convenience forms of the above.
QColor viewBackgroundColor(const QWidget* view);  // invalid when the view has no layer or no fill
void setViewBackgroundColor(QWidget* view, const QColor& color);
qreal viewCornerRadius(const QWidget* view);  // 0 without a layer
void setViewCornerRadius(QWidget* view, qreal radius);
qreal viewAlpha(const QWidget* view);  // 1 without a layer
// Sets the alpha at once (cancels an animation of it).
void setViewAlpha(QWidget* view, qreal alpha);

}  // namespace halvex::platform
