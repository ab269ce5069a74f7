#include "incoming_notice/hx_incoming_notice_window.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "incoming_notice/hx_incoming_notice_view.h"
#include "incoming_notice/notice_close_button.h"
#include "incoming_notice/notice_layout.h"
#include "platform/geometry/screens.h"
#include "platform/window/compositing.h"
#include "platform/window/platform_window.h"

using halvex::incoming_notice::NoticeMetrics;
using halvex::platform::PlatformWindow;

namespace {

QPainterPath roundedOutline(const QSizeF& size) {
  QPainterPath path;
  path.addRoundedRect(QRectF(QPointF(0, 0), size), NoticeMetrics::kCornerRadius,
                      NoticeMetrics::kCornerRadius);
  return path;
}

}  // namespace

HXIncomingNoticeWindow::HXIncomingNoticeWindow() : QWidget(nullptr) {
  setObjectName(QStringLiteral("HXIncomingNoticeWindow"));
  setAttribute(Qt::WA_TranslucentBackground);
  halvex::platform::WindowOptions options;
  options.kind = halvex::platform::WindowKind::IncomingNotice;
  options.level = halvex::platform::levelValue(halvex::platform::WindowLevel::IncomingNotice);
  options.spaces = halvex::platform::Spaces::AllSpaces;
  options.transparent = true;
  // Unmanaged, so that no window manager keeps a focused full-screen window above it.
  options.overrideRedirect = true;
  PlatformWindow* platform = PlatformWindow::attach(this, options);
  const QSizeF size(NoticeMetrics::kWidth, NoticeMetrics::kHeight);
  setFixedSize(size.toSize());
  // Without a compositor the corners would show black: the window takes the rounded shape.
  platform->setVisibleShape(
      halvex::incoming_notice::roundedShape(size.toSize(), NoticeMetrics::kCornerRadius));
  // Painted one way with a compositor and another without (see paintEvent).
  QObject::connect(&halvex::platform::Compositing::instance(),
                   &halvex::platform::Compositing::activeChanged, this, [this] { update(); });

  view_ = new HXIncomingNoticeView(this);
  // Made after the content, so that it lies above it and takes its clicks.
  closeButton_ = new HXNoticeCloseButton(this);
  closeButton_->move(QPointF(NoticeMetrics::kCloseInset, NoticeMetrics::kCloseInset).toPoint());
  QObject::connect(closeButton_, &QAbstractButton::clicked, this, [this] { requestClose(); });
}

void HXIncomingNoticeWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Cut by the window's shape (no compositor), the window shows its pixels as they are, alpha
  // ignored: a half-covered edge pixel would show grey. Every pixel in the shape is white, and
  // the shape alone rounds the corners.
  if (PlatformWindow::of(this)->needsVisibleShape()) {
    painter.fillRect(rect(), Qt::white);
    return;
  }
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(roundedOutline(size()), Qt::white);
}

void HXIncomingNoticeWindow::closeEvent(QCloseEvent* event) {
  // The controller hides the window itself once it has settled what the close means.
  event->ignore();
  requestClose();
}

void HXIncomingNoticeWindow::requestClose() {
  if (closeRequested_)
    closeRequested_();
  else
    PlatformWindow::of(this)->orderOut();
}

void HXIncomingNoticeWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  hasValidInitialLocation_ = true;
  initialLocation_ = event->globalPosition() - QPointF(geometry().topLeft());
}

void HXIncomingNoticeWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) hasValidInitialLocation_ = false;
  QWidget::mouseReleaseEvent(event);
}

void HXIncomingNoticeWindow::mouseMoveEvent(QMouseEvent* event) {
  if (!hasValidInitialLocation_) return QWidget::mouseMoveEvent(event);
  // Global positions, not the position in the window: the window moves under the pointer, and
  // the window manager may report the move later than the next pointer motion.
  PlatformWindow* platform = PlatformWindow::of(this);
  const QRectF frame = platform->frame();  // y-up
  const QRectF wanted = halvex::platform::fromQtRect(
      QRectF(event->globalPosition() - initialLocation_, frame.size()));
  const auto main = halvex::platform::ScreenList::instance().mainScreen();
  const qreal visibleTop = main.visibleFrame.y() + main.visibleFrame.height();
  platform->setFrameOrigin(halvex::incoming_notice::draggedOrigin(
      frame.topLeft(), wanted.topLeft() - frame.topLeft(), frame.height(), visibleTop));
}
