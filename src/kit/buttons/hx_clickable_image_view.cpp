#include "kit/buttons/hx_clickable_image_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "platform/view/hover_region.h"
#include "platform/window/platform_window.h"

namespace {
// One count for every image view, main thread only: a press on any of them starts it afresh.
int sharedDragCount = 0;
}  // namespace

HXClickableImageView::HXClickableImageView(QWidget* parent) : QWidget(parent) {
  installAccessibility();
  hover_ =
      new halvex::platform::HoverRegion(this, {[this] { entered(); }, [this] { exited(); }, {}});
}

int HXClickableImageView::dragCount() { return sharedDragCount; }

void HXClickableImageView::setImage(const QPixmap& image) {
  image_ = image;
  updateGeometry();
  update();
}

void HXClickableImageView::setSelected(bool selected) {
  selected_ = selected;
  updateImage();
}

void HXClickableImageView::updateImage() {
  setImage(selected_ || mouseEntered_ ? hoverImage_ : normalImage_);
}

void HXClickableImageView::entered() {
  if (mouseAction_) mouseAction_(this, true);
  if (!isEnabled()) return;
  setImage(hoverImage_);
  mouseEntered_ = true;
}

void HXClickableImageView::exited() {
  if (mouseAction_) mouseAction_(this, false);
  if (!isEnabled()) return;
  setImage(selected_ ? hoverImage_ : normalImage_);
  mouseEntered_ = false;
}

bool HXClickableImageView::movesWindow() const {
  if (!mouseDownCanMoveWindow()) return false;
  const auto* platformWindow = halvex::platform::PlatformWindow::of(window());
  return platformWindow && platformWindow->isMovableByBackground();
}

void HXClickableImageView::mousePressEvent(QMouseEvent* event) {
  if (!isEnabled() || event->button() != Qt::LeftButton) return;
  cancelSendAction_ = false;
  sharedDragCount = 0;
  // In a window movable by its background the press also starts the window's drag: passed on
  // to the window, which then follows the pointer (a drag past the threshold is no click).
  if (movesWindow()) {
    event->ignore();
  } else {
    event->accept();
  }
}

void HXClickableImageView::mouseMoveEvent(QMouseEvent* event) {
  if (!isEnabled() || !(event->buttons() & Qt::LeftButton)) return;
  ++sharedDragCount;
  if (sharedDragCount > kDragThreshold) cancelSendAction_ = true;
  if (movesWindow()) event->ignore();  // the window's drag sees the motion too
}

void HXClickableImageView::mouseReleaseEvent(QMouseEvent* event) {
  if (!isEnabled() || event->button() != Qt::LeftButton) return;
  const bool passOn = movesWindow();
  QPointer<HXClickableImageView> alive(this);
  if (!cancelSendAction_ && clickAction_) {
    cancelSendAction_ = true;
    clickAction_(this);  // may close the window and delete this view
  }
  sharedDragCount = 0;
  // Passed on, the release ends the window's drag. Not when the view is gone: Qt would walk
  // on from it to its parent.
  if (passOn && alive) event->ignore();
}

void HXClickableImageView::changeEvent(QEvent* event) {
  // Disabled between press and release: that press reports nothing.
  if (event->type() == QEvent::EnabledChange && !isEnabled()) cancelSendAction_ = true;
  QWidget::changeEvent(event);
}

bool HXClickableImageView::accessibilityPress() {
  if (!isEnabled() || !clickAction_) return false;
  clickAction_(this);
  return true;
}

QSize HXClickableImageView::sizeHint() const {
  return image_.isNull() ? QSize(16, 16) : image_.deviceIndependentSize().toSize();
}

void HXClickableImageView::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  // Scaled down to fit, never up, centred, as an image view shows its image by default.
  QSizeF size = image_.deviceIndependentSize();
  if (size.width() > width() || size.height() > height())
    size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
  const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawPixmap(target, image_, image_.rect());
}
