#pragma once

#include <QSurfaceFormat>

class QOpenGLContext;

namespace halvex::platform {

// The one OpenGL context of the process that the OpenGL stroke views share their objects with:
// OpenGL 3.2 core profile, 4 samples, single-buffered. Made on the first call of shareInstance()
// and kept for the life of the process; the views' contexts join its share group.
//
// Main thread only.
class GlobleOpenGLContext {
 public:
  // The shared context, or nullptr when none can be made (no X server with GLX, the offscreen
  // platform, a driver without OpenGL): callers then draw nothing. Tried once per process.
  static GlobleOpenGLContext* shareInstance();

  // The format every view asks for: 3.2 core, 4 samples, 8-bit alpha, single buffer.
  static QSurfaceFormat requestedFormat();

  QOpenGLContext* context() const { return context_; }
  // What the driver gave (a context may come with fewer samples or a newer version).
  QSurfaceFormat format() const;

  // Only shareInstance() makes one; public for its helper.
  explicit GlobleOpenGLContext(QOpenGLContext* context) : context_(context) {}

 private:
  QOpenGLContext* context_;
};

}  // namespace halvex::platform
