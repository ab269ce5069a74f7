#include "annotation/gl/stroke_surface.h"

#include <QOpenGLContext>

#include "platform/gl/globle_opengl_context.h"
#include "shell/log/ui_log.h"

namespace halvex::annotation {

StrokeSurface::StrokeSurface(QWidget* view, bool transparent, PaintHandler paint)
    : QOpenGLWidget(view), paint_(std::move(paint)) {
  setFormat(platform::GlobleOpenGLContext::requestedFormat());
  setUpdateBehavior(QOpenGLWidget::PartialUpdate);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  if (transparent) setAttribute(Qt::WA_AlwaysStackOnTop);
}

StrokeSurface::~StrokeSurface() {
  // QOpenGLWidget's own destructor ends the context after this one has run: its last signal must
  // not reach a surface that is already half gone, so the GL objects go here.
  if (QOpenGLContext* gl = context()) disconnect(gl, nullptr, this, nullptr);
  releaseGl();
}

void StrokeSurface::initializeGL() {
  // The context is about to go (the view leaves its window): free the GL objects while it can.
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &StrokeSurface::releaseGl,
          Qt::UniqueConnection);
  QString error;
  if (!renderer_.initialize(&error)) {
    // Once per process: every view on this driver would say the same.
    static bool logged = false;
    if (!logged) {
      logged = true;
      UILogImpl("UI", UILogLevelError, "OpenGL stroke view draws nothing: {}", error.toStdString());
    }
  }
}

void StrokeSurface::releaseGl() {
  if (!renderer_.ready() || !context()) return;
  makeCurrent();
  renderer_.release();
  doneCurrent();
}

void StrokeSurface::resizeGL(int, int) {
  if (resized_) resized_();
}

void StrokeSurface::paintGL() {
  if (!renderer_.ready()) return;
  renderer_.applyCanvasState();
  paint_(renderer_);
}

}  // namespace halvex::annotation
