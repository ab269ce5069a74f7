#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/gl/offscreen_gl_target.h"

class QOffscreenSurface;

namespace halvex::platform {

// A thread of its own for offscreen OpenGL drawing: the context of its OffscreenGLTarget is made,
// used and destroyed there, so uploads, drawing and read-backs cost the threads that ask for a
// picture nothing but the hand-over. Jobs run one at a time, in the order they were posted; the
// thread sleeps while there is none (no timer, no wake-up).
//
// Threads: construction, destruction, prepareSurface() and release() belong to the main thread,
// where a QOffscreenSurface must be made and destroyed. post(), runAndWait(), runWithContext()
// and holdsContext() may be called from any thread but the GL thread itself. The target is the GL
// thread's alone: jobs receive it.
// `mutex_` guards the job queue and `stopping_`.
class OffscreenGLThread {
 public:
  using Job = std::function<void(OffscreenGLTarget&)>;

  OffscreenGLThread();
  // Releases the target on the GL thread, then ends the thread.
  ~OffscreenGLThread();
  OffscreenGLThread(const OffscreenGLThread&) = delete;
  OffscreenGLThread& operator=(const OffscreenGLThread&) = delete;

  // Queues `job` for the GL thread.
  void post(Job job);
  // Queues `job` and waits up to `timeout` for it to end; false when it had not ended by then (it
  // still runs, later). The job must hold nothing the caller frees after a time-out.
  bool runAndWait(Job job, std::chrono::milliseconds timeout = std::chrono::milliseconds::max());

  // Main thread: makes the offscreen surface the target draws on, unless there is one, and hands
  // it to the target. Loads the GL driver: call it only when something is about to be drawn.
  // False where the platform offers no such surface.
  bool prepareSurface();
  // Runs `job` on the GL thread with the target's context current and waits for it; without a
  // context nothing was made in one, and `job` is skipped. For releasing objects of the context.
  void runWithContext(const Job& job);
  // Main thread: runs `beforeRelease` as runWithContext() does, then destroys the target's
  // framebuffer and context on the GL thread, and the surface here. Waits for all of it; the next
  // prepareSurface() and begin() make them again. Without a surface there is nothing to release.
  void release(const Job& beforeRelease);
  // Whether the target holds a context, once the jobs queued before have run (waits for them).
  bool holdsContext();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  OffscreenGLTarget target_;                    // the GL thread's
  std::unique_ptr<QOffscreenSurface> surface_;  // the main thread's
  std::thread thread_;
};

}  // namespace halvex::platform
