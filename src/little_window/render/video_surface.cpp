#include "little_window/render/video_surface.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <algorithm>

#include "little_window/render/tc_render_layer.h"

VideoSurface::VideoSurface(QWidget* window) : QOpenGLWidget(window) {
  setAttribute(Qt::WA_TransparentForMouseEvents);  // presses move the window
}

VideoSurface::~VideoSurface() {
  if (QOpenGLContext* context = this->context()) {
    // The context goes with this widget: the layers' renderers go first, while it is whole.
    QObject::disconnect(context, nullptr, this, nullptr);
    makeCurrent();
    releaseRenderers();
    doneCurrent();
  }
  for (TCRenderLayer* layer : layers_) layer->sharedSurfaceGone();
}

void VideoSurface::attach(TCRenderLayer* layer) {
  if (std::find(layers_.begin(), layers_.end(), layer) == layers_.end()) layers_.push_back(layer);
}

void VideoSurface::detach(TCRenderLayer* layer) {
  if (context()) {
    makeCurrent();
    layer->releaseRenderer();
    doneCurrent();
  }
  layers_.erase(std::remove(layers_.begin(), layers_.end(), layer), layers_.end());
}

void VideoSurface::releaseRenderers() {
  for (TCRenderLayer* layer : layers_) layer->releaseRenderer();
}

void VideoSurface::initializeGL() {
  // A new context: every layer makes a new renderer in it.
  releaseRenderers();
  QObject::connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
    makeCurrent();
    releaseRenderers();
    doneCurrent();
  });
}

void VideoSurface::paintGL() {
  QOpenGLFunctions* gl = context()->functions();
  // Between and around the tiles: the window's own colour.
  gl->glDisable(GL_SCISSOR_TEST);
  gl->glClearColor(0x10 / 255.0f, 0x10 / 255.0f, 0x1F / 255.0f, 1);
  gl->glClear(GL_COLOR_BUFFER_BIT);
  const qreal ratio = devicePixelRatioF();
  const int surfaceHeight = static_cast<int>(height() * ratio);
  for (TCRenderLayer* layer : layers_) {
    if (!layer->isVisibleTo(parentWidget())) continue;
    const QRect area(layer->mapTo(parentWidget(), QPoint(0, 0)) - pos(), layer->size());
    if (area.isEmpty() || !rect().intersects(area)) continue;
    // GL counts rows from the bottom.
    const QRect pixels(static_cast<int>(area.x() * ratio),
                       surfaceHeight - static_cast<int>((area.y() + area.height()) * ratio),
                       static_cast<int>(area.width() * ratio),
                       static_cast<int>(area.height() * ratio));
    gl->glEnable(GL_SCISSOR_TEST);
    gl->glScissor(pixels.x(), pixels.y(), pixels.width(), pixels.height());
    layer->drawInto(pixels);
  }
  gl->glDisable(GL_SCISSOR_TEST);
}
