#include "platform/gl/offscreen_gl_thread.h"

#include <QOffscreenSurface>
#include <QSurfaceFormat>
#include <future>

namespace halvex::platform {

namespace {
void withContextCurrent(OffscreenGLTarget& target, const OffscreenGLThread::Job& job) {
  if (!target.makeCurrent()) return;
  job(target);
  target.doneCurrent();
}
}  // namespace

OffscreenGLThread::OffscreenGLThread() : thread_([this] { run(); }) {}

OffscreenGLThread::~OffscreenGLThread() {
  // The context goes on the thread it was made on, before that thread ends.
  runAndWait([](OffscreenGLTarget& target) { target.release(); });
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
  surface_.reset();
}

void OffscreenGLThread::run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, with nothing left to do
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job(target_);
  }
}

void OffscreenGLThread::post(Job job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

bool OffscreenGLThread::runAndWait(Job job, std::chrono::milliseconds timeout) {
  // Shared with the job, which may outlive this call after a time-out.
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  post([job = std::move(job), done](OffscreenGLTarget& target) {
    job(target);
    done->set_value();
  });
  if (timeout == std::chrono::milliseconds::max()) {
    finished.wait();
    return true;
  }
  return finished.wait_for(timeout) == std::future_status::ready;
}

bool OffscreenGLThread::prepareSurface() {
  if (surface_) return surface_->isValid();
  auto surface = std::make_unique<QOffscreenSurface>();
  surface->setFormat(QSurfaceFormat::defaultFormat());
  surface->create();
  if (!surface->isValid()) return false;
  surface_ = std::move(surface);
  // Jobs run in order: every draw posted after this one finds the surface.
  post([surface = surface_.get()](OffscreenGLTarget& target) { target.setSurface(surface); });
  return true;
}

void OffscreenGLThread::runWithContext(const Job& job) {
  runAndWait([&job](OffscreenGLTarget& target) { withContextCurrent(target, job); });
}

void OffscreenGLThread::release(const Job& beforeRelease) {
  if (!surface_) return;
  runAndWait([&beforeRelease](OffscreenGLTarget& target) {
    withContextCurrent(target, beforeRelease);
    target.release();
  });
  // No job refers to the surface any more: the target forgot it on the GL thread.
  surface_.reset();
}

bool OffscreenGLThread::holdsContext() {
  bool holds = false;
  runAndWait([&holds](OffscreenGLTarget& target) { holds = target.hasContext(); });
  return holds;
}

}  // namespace halvex::platform
