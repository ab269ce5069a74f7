#include "platform/gl/offscreen_gl_target.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <cstring>

namespace halvex::platform {

#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif
#ifndef GL_UNSIGNED_INT_8_8_8_8_REV
#define GL_UNSIGNED_INT_8_8_8_8_REV 0x8367
#endif

OffscreenGLTarget::OffscreenGLTarget() = default;

OffscreenGLTarget::~OffscreenGLTarget() { release(); }

bool OffscreenGLTarget::begin(QSize size) {
  if (size.isEmpty() || failed_) return false;
  if (!context_) {
    auto context = std::make_unique<QOpenGLContext>();
    auto surface = std::make_unique<QOffscreenSurface>();
    if (!context->create()) {
      failed_ = true;
      return false;
    }
    surface->setFormat(context->format());
    surface->create();
    if (!surface->isValid()) {
      failed_ = true;
      return false;
    }
    context_ = std::move(context);
    surface_ = std::move(surface);
    ++contextSerial_;
  }
  if (!context_->makeCurrent(surface_.get())) return false;
  if (!framebuffer_ || framebuffer_->size() != size) {
    framebuffer_.reset();
    framebuffer_ = std::make_unique<QOpenGLFramebufferObject>(size);
    if (!framebuffer_->isValid()) {
      framebuffer_.reset();
      context_->doneCurrent();
      return false;
    }
  }
  framebuffer_->bind();
  return true;
}

void OffscreenGLTarget::readInto(QImage& picture, QRect area) {
  if (!framebuffer_ || QOpenGLContext::currentContext() != context_.get()) return;
  const QSize size = framebuffer_->size();
  if (picture.size() != size || picture.format() != QImage::Format_RGB32) {
    picture = QImage(size, QImage::Format_RGB32);
    picture.fill(Qt::black);
  }
  area = area.intersected(QRect(QPoint(0, 0), size));
  if (area.isEmpty()) return;
  QOpenGLFunctions* gl = context_->functions();
  // One read of the area as 32-bit 0xAARRGGBB words (the picture's own layout, so nothing is
  // converted), bottom row first as GL counts them; each row then goes to its place.
  const std::size_t rowBytes = std::size_t(area.width()) * 4;
  readBuffer_.resize(rowBytes * std::size_t(area.height()));
  gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
  gl->glReadPixels(area.left(), size.height() - 1 - area.bottom(), area.width(), area.height(),
                   GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, readBuffer_.data());
  for (int row = 0; row < area.height(); ++row) {
    const std::uint8_t* from = readBuffer_.data() + rowBytes * std::size_t(area.height() - 1 - row);
    std::memcpy(picture.scanLine(area.top() + row) + std::size_t(area.left()) * 4, from, rowBytes);
  }
}

bool OffscreenGLTarget::makeCurrent() {
  return context_ && surface_ && context_->makeCurrent(surface_.get());
}

void OffscreenGLTarget::doneCurrent() {
  if (context_) context_->doneCurrent();
}

void OffscreenGLTarget::release() {
  if (!context_) return;
  if (framebuffer_) {
    // The framebuffer's objects belong to the context: it goes while the context is current.
    if (context_->makeCurrent(surface_.get())) {
      framebuffer_.reset();
      context_->doneCurrent();
    } else {
      // Its context cannot be made current: the framebuffer is left to the driver with the
      // context rather than deleted without one.
      static_cast<void>(framebuffer_.release());
    }
  }
  context_.reset();
  surface_.reset();
}

}  // namespace halvex::platform
