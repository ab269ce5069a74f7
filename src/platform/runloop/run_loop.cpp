#include "platform/runloop/run_loop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace halvex::platform {

namespace {

// Qt timers count whole milliseconds; round up so a timer never wakes before its deadline.
int toTimerMs(Clock::Duration d) {
  if (d <= Clock::Duration::zero()) return 0;
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(d).count();
  return static_cast<int>(std::min<long long>(ms, 24LL * 3600 * 1000));
}

QObject* mainContext() { return QCoreApplication::instance(); }

}  // namespace

// The run loop, its timer list and its socket list belong to the main thread; post() is the only
// entry from other threads and goes through Qt's thread-safe queued invocation.
RunLoop& RunLoop::main() {
  static RunLoop loop;
  return loop;
}

RunLoop::RunLoop() = default;

void RunLoop::setClock(Clock* clock) {
  clock_ = clock ? clock : &systemClock_;
  scheduleWake();
}

void RunLoop::post(std::function<void()> task) {
  QMetaObject::invokeMethod(mainContext(), std::move(task), Qt::QueuedConnection);
}

void RunLoop::postAfter(Clock::Duration delay, std::function<void()> task) {
  post([delay, task = std::move(task)]() mutable {
    RunLoop::main().startOneShot(kCommonModes, delay, std::move(task));
  });
}

void RunLoop::deferInDefaultMode(std::function<void()> task, Clock::Duration delay) {
  startOneShot(kDefaultMode, delay, std::move(task));
}

// The run loop owns every one-shot timer it starts: one still pending when the process ends is
// freed with the loop instead of leaking, and firing hands it back before the task runs.
void RunLoop::startOneShot(ModeSet modes, Clock::Duration delay, std::function<void()> task) {
  oneShots_.push_back(std::make_unique<TimerSource>(modes, delay, false, std::function<void()>{}));
  TimerSource* timer = oneShots_.back().get();
  timer->fire_ = [this, timer, task = std::move(task)]() mutable {
    // Keep the task alive past the timer (it is its own capture) while it runs.
    std::function<void()> run = std::move(task);
    const auto owned = std::find_if(oneShots_.begin(), oneShots_.end(),
                                    [timer](const auto& held) { return held.get() == timer; });
    std::unique_ptr<TimerSource> keep;
    if (owned != oneShots_.end()) {
      keep = std::move(*owned);
      oneShots_.erase(owned);
    }
    run();
  };
  timer->start(delay);
}

RunLoop::~RunLoop() {
  // Timer destructors unregister themselves from the lists below, which must still exist.
  auto pending = std::move(oneShots_);
  pending.clear();
}

// A blocking send pushes the mode that is current already (default over default): nothing is held
// or released then, so the sources are left alone.
RunLoop::ModeScope::ModeScope(RunLoopMode mode) {
  RunLoop& loop = RunLoop::main();
  const RunLoopMode before = loop.modes_.back();
  loop.modes_.push_back(mode);
  if (mode != before) loop.modeChanged();
}

RunLoop::ModeScope::~ModeScope() {
  RunLoop& loop = RunLoop::main();
  const RunLoopMode before = loop.modes_.back();
  if (loop.modes_.size() > 1) loop.modes_.pop_back();
  if (loop.modes_.back() != before) loop.modeChanged();
}

void RunLoop::add(TimerSource* timer) {
  if (std::find(timers_.begin(), timers_.end(), timer) == timers_.end()) timers_.push_back(timer);
  scheduleWake();
}

void RunLoop::remove(TimerSource* timer) { std::erase(timers_, timer); }

void RunLoop::add(SocketSource* source) { sockets_.push_back(source); }

void RunLoop::remove(SocketSource* source) { std::erase(sockets_, source); }

void RunLoop::modeChanged() {
  const auto sockets = sockets_;
  for (SocketSource* source : sockets) {
    if (std::find(sockets_.begin(), sockets_.end(), source) != sockets_.end()) source->refresh();
  }
  // Held timers fire once "at once" in the new mode: from the loop, not from inside the push/pop.
  scheduleWake();
}

bool RunLoop::earliestDeadline(Clock::TimePoint& when) const {
  bool found = false;
  for (const TimerSource* timer : timers_) {
    if (!timer->active_ || timer->firing_) continue;
    if (!found || timer->deadline_ < when) when = timer->deadline_;
    found = true;
  }
  return found;
}

Clock::TimePoint RunLoop::nextRunnableDeadline() const {
  Clock::TimePoint best = Clock::TimePoint::max();
  for (const TimerSource* timer : timers_) {
    if (!timer->active_ || timer->firing_ || !isCurrent(timer->modes_)) continue;
    best = std::min(best, timer->deadline_);
  }
  return best;
}

void RunLoop::scheduleWake() {
  if (!QCoreApplication::instance()) return;
  if (!wake_) {
    wake_ = new QTimer(mainContext());
    wake_->setSingleShot(true);
    wake_->setTimerType(Qt::PreciseTimer);
    QObject::connect(wake_, &QTimer::timeout, mainContext(), [this] { processTimers(); });
  }
  const Clock::TimePoint next = nextRunnableDeadline();
  if (next == Clock::TimePoint::max()) {
    wake_->stop();
    return;
  }
  const Clock::TimePoint now = clock_->now();
  const Clock::Duration wait = next - now;
  // A virtual clock moves only when a test advances it: wake for what is due now, nothing later.
  if (!clock_->isReal() && wait > Clock::Duration::zero()) {
    wake_->stop();
    return;
  }
  // A wake already armed for no later than the next deadline stays: it finds nothing due and arms
  // the next one then. Every blocking send starts a later deadline than the last, and re-arming
  // the Qt timer for each would cost two trips through the dispatcher's timer list per message.
  if (wake_->isActive() && clock_->isReal() && wakeArmedFor_ <= next) return;
  const int ms = toTimerMs(wait);
  wake_->start(ms);
  wakeArmedFor_ = now + std::chrono::milliseconds(ms);
}

void RunLoop::processTimers() {
  const Clock::TimePoint now = clock_->now();
  std::vector<std::pair<TimerSource*, std::weak_ptr<bool>>> due;
  for (TimerSource* timer : timers_) {
    if (timer->active_ && !timer->firing_ && timer->deadline_ <= now && isCurrent(timer->modes_))
      due.emplace_back(timer, timer->alive_);
  }
  std::sort(due.begin(), due.end(),
            [](const auto& a, const auto& b) { return a.first->deadline_ < b.first->deadline_; });
  for (auto& [timer, alive] : due) {
    // An earlier callback may have cancelled or destroyed this timer, or switched the mode.
    if (alive.expired() || !timer->active_ || timer->firing_ || !isCurrent(timer->modes_)) continue;
    timer->fire();
  }
  scheduleWake();
}

// ---- VirtualClock ----

VirtualClock::VirtualClock() : now_(std::chrono::steady_clock::now()) {}

VirtualClock::~VirtualClock() {
  if (&RunLoop::main().clock() == this) RunLoop::main().setClock(nullptr);
}

void VirtualClock::advance(Duration by) {
  const TimePoint end = now_ + by;
  RunLoop& loop = RunLoop::main();
  // Step from deadline to deadline so each timer sees its own time, as it would in real time.
  for (int guard = 0; guard < 100000; ++guard) {
    TimePoint next;
    if (!loop.earliestDeadline(next) || next > end) break;
    if (next > now_) now_ = next;
    const TimePoint before = now_;
    loop.processTimers();
    TimePoint again;
    // Timers that are held by the mode stay due; stop stepping when nothing can move.
    if (loop.earliestDeadline(again) && again <= before && loop.nextRunnableDeadline() > before) {
      break;
    }
  }
  now_ = end;
  loop.processTimers();
}

// ---- TimerSource ----

TimerSource::TimerSource(ModeSet modes, Clock::Duration interval, bool repeats,
                         std::function<void()> fire)
    : modes_(modes), interval_(interval), repeats_(repeats), fire_(std::move(fire)) {}

TimerSource::~TimerSource() {
  *alive_ = false;
  RunLoop::main().remove(this);
}

void TimerSource::start() { start(interval_); }

void TimerSource::start(Clock::Duration firstDelay) {
  RunLoop& loop = RunLoop::main();
  deadline_ = loop.clock().now() + std::max(firstDelay, Clock::Duration::zero());
  active_ = true;
  loop.add(this);
}

void TimerSource::cancel() {
  active_ = false;
  RunLoop::main().remove(this);
}

void TimerSource::fire() {
  RunLoop& loop = RunLoop::main();
  if (repeats_) {
    // The next period counts from now: a held timer does not fire again for each missed period.
    deadline_ =
        loop.clock().now() + std::max(interval_, Clock::Duration(std::chrono::milliseconds(1)));
  } else {
    active_ = false;
    loop.remove(this);
  }
  std::weak_ptr<bool> alive = alive_;
  firing_ = true;
  if (fire_) fire_();
  if (!alive.expired()) firing_ = false;
}

// ---- SocketSource ----

SocketSource::SocketSource(int fd, ModeSet modes, std::function<void()> onReadable)
    : fd_(fd),
      modes_(modes),
      onReadable_(std::move(onReadable)),
      notifier_(std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read)) {
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                   [this] { activated(); });
  RunLoop::main().add(this);
  refresh();
}

SocketSource::~SocketSource() {
  *alive_ = false;
  RunLoop::main().remove(this);
}

void SocketSource::refresh() {
  if (!running_) notifier_->setEnabled(RunLoop::main().isCurrent(modes_));
}

// The notifier stays enabled while the callback runs: switching it off and on for every request
// costs the dispatcher's bookkeeping each time. Only when a nested loop inside the callback finds
// the descriptor still readable is it paused, and enabled again once the callback returns.
void SocketSource::activated() {
  if (running_ || !RunLoop::main().isCurrent(modes_)) {
    notifier_->setEnabled(false);
    return;
  }
  running_ = true;
  std::weak_ptr<bool> alive = alive_;
  onReadable_();
  if (alive.expired()) return;
  running_ = false;
  if (!notifier_->isEnabled() || !RunLoop::main().isCurrent(modes_)) refresh();
}

// ---- ModalRun ----

ModalRun::ModalRun() : loop_(std::make_unique<QEventLoop>()) {}
ModalRun::~ModalRun() = default;

int ModalRun::exec() {
  RunLoop::ModeScope scope(RunLoopMode::Modal);
  return loop_->exec();
}

void ModalRun::stop(int code) { loop_->exit(code); }

bool ModalRun::isRunning() const { return loop_->isRunning(); }

// ---- NestedWait ----

NestedWait::NestedWait() = default;
NestedWait::~NestedWait() = default;

// The wait turns the thread's dispatcher itself until its flag is set, instead of running a
// QEventLoop: ending a QEventLoop wakes the dispatcher through its wake-up descriptor, a wake-up
// that the next wait (the next send) would then pick up for nothing. The flags are set by the
// callbacks that the dispatcher runs, so each turn returns right after them.
NestedWait::Result NestedWait::run(Clock::Duration timeout) {
  if (finished_) return Result::Finished;
  RunLoop::ModeScope scope(RunLoopMode::Default);
  // A virtual clock fires the deadline from a posted task: wake the dispatcher as finish() does.
  TimerSource deadline(kCommonModes, timeout, false, [this] {
    timedOut_ = true;
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
      dispatcher->interrupt();
  });
  deadline.start(timeout);
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  running_ = true;
  enclosing_ = std::exchange(innermostWait(), this);
  while (!finished_ && !timedOut_ && dispatcher) {
    dispatcher->processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents |
                              QEventLoop::EventLoopExec);
  }
  running_ = false;
  innermostWait() = enclosing_;
  // This wait ran inside a turn of the enclosing one (from its posted-event phase: a fallback
  // post, held-message routing, a resumed peer). If the enclosing wait ended meanwhile, whatever
  // told it so ran in one of our turns, and its own turn would now go on to sleep in poll until
  // the next timer. Wake it: the turn then returns to its loop, which sees its flag.
  if (enclosing_ && (enclosing_->finished_ || enclosing_->timedOut_) && dispatcher)
    dispatcher->interrupt();
  enclosing_ = nullptr;
  return finished_ ? Result::Finished : Result::TimedOut;
}

NestedWait*& NestedWait::innermostWait() {
  static NestedWait* innermost = nullptr;  // main thread only
  return innermost;
}

void NestedWait::finish() {
  finished_ = true;
  // A posted task may be what ends the wait: the dispatcher would then go on to sleep in this
  // same turn. Wake it (only then is the wake-up descriptor touched).
  if (running_) {
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
      dispatcher->interrupt();
  }
}

void NestedWait::finishFromSourceCallback() { finished_ = true; }

}  // namespace halvex::platform
