#include "kit/spinner/hx_activity_indicator.h"

#include <QPainter>
#include <chrono>

#include "kit/support/main_thread.h"
#include "platform/runloop/run_loop.h"

namespace {
using namespace std::chrono_literals;
constexpr auto kTurn = std::chrono::duration_cast<halvex::platform::Clock::Duration>(1000ms);
// About the display's refresh: smooth enough, and idle between frames.
constexpr auto kFrame = std::chrono::duration_cast<halvex::platform::Clock::Duration>(16ms);
}  // namespace

HXActivityIndicator::HXActivityIndicator(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  // A spinner that stops by itself while its owner still waits would say "stuck"; it turns until
  // its owner stops it.
  frameTimer_ = std::make_unique<halvex::platform::TimerSource>(halvex::platform::kCommonModes,
                                                                kFrame, true, [this] { tick(); });
}

HXActivityIndicator::~HXActivityIndicator() = default;

void HXActivityIndicator::tick() {
  const auto elapsed = halvex::platform::RunLoop::main().clock().now() - startedAt_;
  const auto intoTurn = elapsed % kTurn;
  angle_ = 360.0 * static_cast<double>(intoTurn.count()) / static_cast<double>(kTurn.count());
  update();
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

bool HXActivityIndicator::isAnimating() const { return frameTimer_->isActive(); }

void HXActivityIndicator::startAnimating() {
  halvex::kit::runOnMainThread(this, [](HXActivityIndicator* self) { self->startOnMain(); });
}

void HXActivityIndicator::stopAnimating() {
  halvex::kit::runOnMainThread(this, [](HXActivityIndicator* self) { self->stopOnMain(); });
}

void HXActivityIndicator::startOnMain() {
  if (isAnimating()) return;
  angle_ = 0;
  startedAt_ = halvex::platform::RunLoop::main().clock().now();
  frameTimer_->start();
  setHidden(false);
}

void HXActivityIndicator::stopOnMain() {
  frameTimer_->cancel();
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
