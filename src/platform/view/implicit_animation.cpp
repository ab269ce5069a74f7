#include "platform/view/implicit_animation.h"

#include <QWidget>
#include <algorithm>

#include "platform/runloop/run_loop.h"
#include "platform/view/view_layer.h"

namespace halvex::platform {

namespace {
// About one frame of a 60 Hz display between steps.
constexpr Clock::Duration kFrame = std::chrono::microseconds(16667);

QString nameFor(const char* key) {
  return QStringLiteral("halvex.animation.") + QLatin1String(key);
}

ImplicitAnimation* find(const QObject* owner, const char* key) {
  if (!owner) return nullptr;
  return owner->findChild<ImplicitAnimation*>(nameFor(key), Qt::FindDirectChildrenOnly);
}

// Ease in and out, as implicit changes of the original platform do by default.
qreal ease(qreal t) { return t * t * (3 - 2 * t); }
}  // namespace

struct ImplicitAnimation::Timer {
  explicit Timer(std::function<void()> fire)
      : source(kCommonModes, kFrame, true, std::move(fire)) {}
  TimerSource source;
};

ImplicitAnimation::ImplicitAnimation(QObject* owner, const char* key) : QObject(owner) {
  setObjectName(nameFor(key));
  timer_ = std::make_unique<Timer>([this] { tick(); });
}

ImplicitAnimation::~ImplicitAnimation() = default;

void ImplicitAnimation::start(QObject* owner, const char* key, qreal from, qreal to, Apply apply,
                              Clock::Duration duration) {
  if (!owner || !apply) return;
  ImplicitAnimation* animation = find(owner, key);
  if (!animation) animation = new ImplicitAnimation(owner, key);
  animation->from_ = from;
  animation->to_ = to;
  animation->apply_ = std::move(apply);
  animation->start_ = RunLoop::main().clock().now();
  animation->duration_ = duration;
  if (duration <= Clock::Duration::zero() || from == to) {
    auto done = std::move(animation->apply_);
    delete animation;
    done(to);
    return;
  }
  animation->timer_->source.start(kFrame);
}

void ImplicitAnimation::cancel(QObject* owner, const char* key) { delete find(owner, key); }

bool ImplicitAnimation::isRunning(const QObject* owner, const char* key) {
  return find(owner, key) != nullptr;
}

void ImplicitAnimation::tick() {
  const auto elapsed = RunLoop::main().clock().now() - start_;
  const qreal t = std::clamp<qreal>(
      std::chrono::duration<qreal>(elapsed) / std::chrono::duration<qreal>(duration_), 0, 1);
  if (t >= 1) {
    // The run loop allows a timer to be destroyed from its own callback.
    auto apply = std::move(apply_);
    const qreal to = to_;
    delete this;
    apply(to);
    return;
  }
  apply_(from_ + (to_ - from_) * ease(t));
}

void animateViewAlpha(QWidget* view, qreal alpha, Clock::Duration duration) {
  ViewLayer* layer = ViewLayer::ensure(view);
  if (!layer) return;
  const qreal from = layer->presentedAlpha();
  const qreal to = std::clamp<qreal>(alpha, 0, 1);
  // The model value changes at once; only what is shown moves.
  ImplicitAnimation::cancel(layer, "alpha");
  layer->setAlpha(to);
  layer->setPresentedAlpha(from);
  ImplicitAnimation::start(
      layer, "alpha", from, to, [layer](qreal value) { layer->setPresentedAlpha(value); },
      duration);
}

}  // namespace halvex::platform
