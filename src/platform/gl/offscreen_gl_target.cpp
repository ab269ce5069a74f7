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
  if (size.isEmpty() || failed_ || !surface_ || !surface_->isValid()) return false;
  if (!context_) {
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(surface_->requestedFormat());
    if (!context->create()) {
      failed_ = true;
      return false;
    }
    context_ = std::move(context);
    ++contextSerial_;
  }
  if (!context_->makeCurrent(surface_)) return false;
  if (!framebuffer_ || framebufferSize_ != size) {
    framebuffer_.reset();
    framebuffer_ = std::make_unique<QOpenGLFramebufferObject>(size);
    if (!framebuffer_->isValid()) {
      framebuffer_.reset();
      context_->doneCurrent();
      return false;
    }
    framebufferSize_ = size;
  }
  framebuffer_->bind();
  return true;
}

void OffscreenGLTarget::read(QRect area) {
  readArea_ = QRect();
  if (!framebuffer_ || QOpenGLContext::currentContext() != context_.get()) return;
  area = area.intersected(QRect(QPoint(0, 0), framebufferSize_));
  if (area.isEmpty()) return;
  QOpenGLFunctions* gl = context_->functions();
  // One read of the area as 32-bit 0xAARRGGBB words (the picture's own layout, so nothing is
  // converted), bottom row first as GL counts them.
  readBuffer_.resize(std::size_t(area.width()) * 4 * std::size_t(area.height()));
  gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
  gl->glReadPixels(area.left(), framebufferSize_.height() - 1 - area.bottom(), area.width(),
                   area.height(), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, readBuffer_.data());
  readArea_ = area;
}

void OffscreenGLTarget::copyInto(QImage& picture) const {
  if (framebufferSize_.isEmpty()) return;
  if (picture.size() != framebufferSize_ || picture.format() != QImage::Format_RGB32) {
    picture = QImage(framebufferSize_, QImage::Format_RGB32);
    picture.fill(Qt::black);
  }
  const std::size_t rowBytes = std::size_t(readArea_.width()) * 4;
  for (int row = 0; row < readArea_.height(); ++row) {
    const std::uint8_t* from =
        readBuffer_.data() + rowBytes * std::size_t(readArea_.height() - 1 - row);
    std::memcpy(picture.scanLine(readArea_.top() + row) + std::size_t(readArea_.left()) * 4, from,
                rowBytes);
  }
}

bool OffscreenGLTarget::makeCurrent() {
  return context_ && surface_ && context_->makeCurrent(surface_);
}

void OffscreenGLTarget::doneCurrent() {
  if (context_) context_->doneCurrent();
}

void OffscreenGLTarget::release() {
  if (context_) {
    if (framebuffer_) {
      // The framebuffer's objects belong to the context: it goes while the context is current.
      if (makeCurrent()) {
        framebuffer_.reset();
        context_->doneCurrent();
      } else {
        // Its context cannot be made current: the framebuffer is left to the driver with the
        // context rather than deleted without one.
        static_cast<void>(framebuffer_.release());
      }
    }
    context_.reset();
  }
  framebufferSize_ = QSize();
  readArea_ = QRect();
  surface_ = nullptr;
}

}  // namespace halvex::platform
