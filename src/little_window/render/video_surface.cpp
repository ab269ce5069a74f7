#include "little_window/render/video_surface.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "little_window/render/tc_render_layer.h"

namespace {
const QColor kWindowColour(0x10, 0x10, 0x1F);
}  // namespace

VideoSurface::VideoSurface(QWidget* window) : QWidget(window) {
  setAttribute(Qt::WA_TransparentForMouseEvents);  // presses move the window
  setAttribute(Qt::WA_OpaquePaintEvent);           // the picture covers every pixel
}

VideoSurface::~VideoSurface() {
  releaseGL();
  for (TCRenderLayer* layer : layers_) layer->sharedSurfaceGone();
}

void VideoSurface::attach(TCRenderLayer* layer) {
  if (std::find(layers_.begin(), layers_.end(), layer) == layers_.end()) layers_.push_back(layer);
}

void VideoSurface::detach(TCRenderLayer* layer) {
  if (target_.makeCurrent()) {
    layer->releaseRenderer();
    target_.doneCurrent();
  }
  layers_.erase(std::remove(layers_.begin(), layers_.end(), layer), layers_.end());
}

void VideoSurface::releaseRenderers() {
  for (TCRenderLayer* layer : layers_) layer->releaseRenderer();
}

void VideoSurface::releaseGL() {
  if (target_.makeCurrent()) {
    releaseRenderers();
    target_.doneCurrent();
  }
  target_.release();
  // The picture stays: a repaint before the next draw shows the last frames, not black.
}

QRect VideoSurface::layerArea(const TCRenderLayer* layer) const {
  return QRect(layer->mapTo(parentWidget(), QPoint(0, 0)) - pos(), layer->size());
}

void VideoSurface::requestDraw(TCRenderLayer* layer) {
  const QRect area = layerArea(layer).intersected(rect());
  if (area.isEmpty()) return;
  stale_ |= area;
  update(area);
}

std::vector<QRect> VideoSurface::shownAreas() const {
  std::vector<QRect> areas;
  for (const TCRenderLayer* layer : layers_)
    areas.push_back(layer->isVisibleTo(parentWidget()) ? layerArea(layer) : QRect());
  return areas;
}

void VideoSurface::paintEvent(QPaintEvent* event) {
  const qreal ratio = devicePixelRatioF();
  const QSize pixels(static_cast<int>(std::ceil(width() * ratio)),
                     static_cast<int>(std::ceil(height() * ratio)));
  // Tiles moved, shown or hidden since the last picture (a new layout), or a new size: the
  // whole picture is drawn again, not only the tiles with a new frame.
  std::vector<QRect> areas = shownAreas();
  if (picture_.size() != pixels || areas != drawnAreas_) stale_ = rect();
  if (!stale_.isEmpty()) {
    // Every tile is drawn (those without a new frame from their textures); what is read back
    // is what changed and what this paint shows.
    const QRect dirty = (stale_ | event->rect()).intersected(rect());
    stale_ = QRect();
    drawnAreas_ = std::move(areas);
    drawPicture(QRect(static_cast<int>(dirty.x() * ratio), static_cast<int>(dirty.y() * ratio),
                      static_cast<int>(std::ceil(dirty.width() * ratio)),
                      static_cast<int>(std::ceil(dirty.height() * ratio))));
  }
  QPainter painter(this);
  if (picture_.isNull()) {
    painter.fillRect(event->rect(), Qt::black);
    return;
  }
  painter.drawImage(
      QRectF(event->rect()), picture_,
      QRectF(QPointF(event->rect().topLeft()) * ratio, QSizeF(event->rect().size()) * ratio));
}

void VideoSurface::drawPicture(const QRect& dirty) {
  const qreal ratio = devicePixelRatioF();
  const QSize pixels(static_cast<int>(std::ceil(width() * ratio)),
                     static_cast<int>(std::ceil(height() * ratio)));
  const bool anyShown = std::any_of(drawnAreas_.begin(), drawnAreas_.end(),
                                    [](const QRect& area) { return !area.isEmpty(); });
  // No tile shows video (a window of names and state texts): no context is made for nothing, and
  // none without OpenGL; the tiles paint over what is beneath them.
  if (!anyShown || !target_.begin(pixels)) {
    picture_ = QImage(pixels, QImage::Format_RGB32);
    picture_.fill(anyShown ? QColor(Qt::black) : kWindowColour);
    return;
  }
  if (target_.contextSerial() != contextSerial_) {
    // A new context: every layer makes a new renderer in it.
    releaseRenderers();
    contextSerial_ = target_.contextSerial();
  }
  QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
  gl->glViewport(0, 0, pixels.width(), pixels.height());
  // Between and around the tiles: the window's own colour.
  gl->glDisable(GL_SCISSOR_TEST);
  gl->glClearColor(kWindowColour.redF(), kWindowColour.greenF(), kWindowColour.blueF(), 1);
  gl->glClear(GL_COLOR_BUFFER_BIT);
  for (TCRenderLayer* layer : layers_) {
    if (!layer->isVisibleTo(parentWidget())) continue;
    const QRect area = layerArea(layer);
    if (area.isEmpty() || !rect().intersects(area)) continue;
    // GL counts rows from the bottom.
    const QRect viewport(static_cast<int>(area.x() * ratio),
                         pixels.height() - static_cast<int>((area.y() + area.height()) * ratio),
                         static_cast<int>(area.width() * ratio),
                         static_cast<int>(area.height() * ratio));
    gl->glEnable(GL_SCISSOR_TEST);
    gl->glScissor(viewport.x(), viewport.y(), viewport.width(), viewport.height());
    layer->drawInto(viewport);
  }
  gl->glDisable(GL_SCISSOR_TEST);
  target_.readInto(picture_, dirty);
  target_.doneCurrent();
  ++glDraws_;
}
