#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <memory>
#include <vector>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;

namespace halvex::platform {

// An OpenGL context of its own drawing into an offscreen framebuffer whose pixels are read back
// into an image that ordinary widgets paint. A window drawn this way stays a plain raster window:
// a new picture costs its drawing, one read-back and the repaint of the region it covers, and
// nothing recomposes the rest of the window through OpenGL (which, on a software rasteriser,
// costs more than the drawing itself).
//
// Threads: a target belongs to the thread that draws with it (OffscreenGLThread's); its context
// is made, used and destroyed there. The offscreen surface it draws on is made by the main thread
// (see OffscreenGLThread) and handed over with setSurface().
class OffscreenGLTarget {
 public:
  OffscreenGLTarget();
  ~OffscreenGLTarget();
  OffscreenGLTarget(const OffscreenGLTarget&) = delete;
  OffscreenGLTarget& operator=(const OffscreenGLTarget&) = delete;

  // The surface the context is made current on (not owned; null: none, so nothing is drawn).
  void setSurface(QOffscreenSurface* surface) { surface_ = surface; }
  bool hasSurface() const { return surface_ != nullptr; }

  // Makes the context current with a framebuffer of `size` (device pixels) bound, making the
  // context at the first call after construction or release() and the framebuffer when the size
  // changes. False when OpenGL is not available or there is no surface (nothing is current then).
  bool begin(QSize size);
  // With the context current after begin(): reads `area` of the framebuffer (device pixels,
  // top-left origin, clipped to the framebuffer) into the target's own buffer, which copyInto()
  // then puts in a picture. Leaves the context current.
  void read(QRect area);
  // Puts what the last read() took at its place in `picture`, which is (re)made opaque black at
  // the framebuffer's size when its size differs. Needs no context: the caller may hold a lock
  // that the picture's painter takes, for no longer than a copy of the rows.
  void copyInto(QImage& picture) const;
  // Makes the context current on its offscreen surface, if there is one (to release objects).
  bool makeCurrent();
  void doneCurrent();

  // Counts the contexts made: objects made in an earlier one are gone.
  std::uint64_t contextSerial() const { return contextSerial_; }
  bool hasContext() const { return context_ != nullptr; }

  // Destroys the framebuffer and the context, giving their memory back, and forgets the surface;
  // the next begin() makes new ones. Objects of the context must have been released before (with
  // makeCurrent()).
  void release();

 private:
  std::unique_ptr<QOpenGLContext> context_;
  QOffscreenSurface* surface_ = nullptr;
  std::unique_ptr<QOpenGLFramebufferObject> framebuffer_;
  QSize framebufferSize_;
  // The last read-back, bottom row first as GL counts them, and where it lies in the picture.
  std::vector<std::uint8_t> readBuffer_;
  QRect readArea_;
  std::uint64_t contextSerial_ = 0;
  bool failed_ = false;  // a context could not be made: not tried again
};

}  // namespace halvex::platform
