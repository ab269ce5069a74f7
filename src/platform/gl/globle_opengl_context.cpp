#include "platform/gl/globle_opengl_context.h"

#include <private/qguiapplication_p.h>
#include <private/qopenglcontext_p.h>
#include <qpa/qplatformintegration.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>

namespace halvex::platform {

namespace {

GlobleOpenGLContext* makeShared() {
  if (!QGuiApplication::instance()) return nullptr;
  // A platform that cannot compose OpenGL into its windows (the offscreen one, even where it can
  // make a GLX context) would take the views' windows down with it: no OpenGL there.
  const QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration();
  if (!platform || !platform->hasCapability(QPlatformIntegration::OpenGL) ||
      !platform->hasCapability(QPlatformIntegration::RhiBasedRendering))
    return nullptr;
  // Leaked on purpose: the context serves for the life of the process, and destroying it after
  // the application object is gone would touch a closed display connection.
  auto* context = new QOpenGLContext;
  context->setFormat(GlobleOpenGLContext::requestedFormat());
  auto* surface = new QOffscreenSurface;
  surface->setFormat(context->format());
  surface->create();
  if (!context->create() || !surface->isValid() || !context->makeCurrent(surface)) {
    delete context;
    delete surface;
    return nullptr;
  }
  context->doneCurrent();
  // Kept with the context, for as long as the process runs.
  surface->setParent(context);
  // Every top-level window made from now on shares with it, so the views' contexts (which share
  // with their window's) see one share group. A share context set before (an application made
  // with Qt::AA_ShareOpenGLContexts) is kept, and ours shares with it.
  if (!qt_gl_global_share_context()) qt_gl_set_global_share_context(context);
  return new GlobleOpenGLContext(context);
}

}  // namespace

QSurfaceFormat GlobleOpenGLContext::requestedFormat() {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setVersion(3, 2);
  format.setProfile(QSurfaceFormat::CoreProfile);
  format.setSamples(4);
  format.setAlphaBufferSize(8);
  format.setSwapBehavior(QSurfaceFormat::SingleBuffer);
  return format;
}

QSurfaceFormat GlobleOpenGLContext::format() const { return context_->format(); }

GlobleOpenGLContext* GlobleOpenGLContext::shareInstance() {
  // Tried once: a machine without OpenGL does not gain it later, and every view asks again.
  static GlobleOpenGLContext* const shared = makeShared();
  return shared;
}

}  // namespace halvex::platform
