#include "little_window/render/video_surface.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "little_window/render/tc_render_layer.h"
#include "platform/gl/offscreen_gl_thread.h"
#include "platform/gl/video_drawing.h"

using halvex::platform::OffscreenGLTarget;

namespace {
const QColor kWindowColour(0x10, 0x10, 0x1F);
// How long a paint after a new layout waits for the tiles drawn at their new places. The first
// draw in a new context compiles the shaders; a pass later than this repaints when it ends.
constexpr std::chrono::milliseconds kLayoutWait(200);
}  // namespace

bool VideoSurface::Scene::anyFrameToDraw() const {
  return std::any_of(tiles.begin(), tiles.end(), [](const Tile& tile) {
    return !tile.area.isEmpty() && tile.layer->hasFrameToDraw();
  });
}

void VideoSurface::paintWithoutVideo(const Scene& scene, QImage& picture) {
  // Painted over in place while the size stays: a new image at every layout would leave a freed
  // window's worth of memory in the drawing thread's heap each time.
  if (picture.size() != scene.pixels || picture.format() != QImage::Format_RGB32)
    picture = QImage(scene.pixels, QImage::Format_RGB32);
  picture.fill(kWindowColour);
  QPainter painter(&picture);
  for (const Tile& tile : scene.tiles)
    if (!tile.area.isEmpty()) painter.fillRect(tile.area, Qt::black);
}

VideoSurface::VideoSurface(QWidget* window)
    : VideoSurface(window, halvex::platform::videoDrawing()) {}

VideoSurface::VideoSurface(QWidget* window, halvex::platform::VideoDrawing drawing)
    : QWidget(window), onProcessor_(drawing == halvex::platform::VideoDrawing::Processor) {
  setAttribute(Qt::WA_TransparentForMouseEvents);  // presses move the window
  setAttribute(Qt::WA_OpaquePaintEvent);           // the picture covers every pixel
  // The drawing thread, for either kind of drawing (it makes a context only for OpenGL's).
  if (TCRenderLayer::platformOffersOpenGL())
    gl_ = std::make_unique<halvex::platform::OffscreenGLThread>();
}

VideoSurface::~VideoSurface() {
  releaseGL();
  gl_.reset();  // no draw runs from here on
  for (TCRenderLayer* layer : layers_) layer->sharedSurfaceGone();
}

void VideoSurface::attach(TCRenderLayer* layer) {
  if (std::find(layers_.begin(), layers_.end(), layer) == layers_.end()) layers_.push_back(layer);
}

void VideoSurface::detach(TCRenderLayer* layer) {
  layers_.erase(std::remove(layers_.begin(), layers_.end(), layer), layers_.end());
  {
    std::lock_guard lock(stateMutex_);
    std::erase_if(scene_.tiles, [layer](const Tile& tile) { return tile.layer == layer; });
    std::erase(pending_, layer);
  }
  // Waits for a pass that may be drawing the layer; no later one sees it.
  if (gl_) gl_->runWithContext([layer](OffscreenGLTarget&) { layer->releaseRenderer(); });
}

void VideoSurface::releaseContext() {
  if (!gl_ || onProcessor_) return;
  gl_->release([layers = layers_](OffscreenGLTarget&) {
    for (TCRenderLayer* layer : layers) layer->releaseRenderer();
  });
}

void VideoSurface::releaseGL() {
  releaseContext();
  // The next paint hands the scene over again, with a new surface to draw on. The picture stays:
  // a repaint before the next draw shows the last frames, not black.
  publishedValid_ = false;
}

bool VideoSurface::holdsContext() const { return gl_ && gl_->holdsContext(); }

QRect VideoSurface::layerArea(const TCRenderLayer* layer) const {
  return QRect(layer->mapTo(parentWidget(), QPoint(0, 0)) - pos(), layer->size());
}

VideoSurface::Scene VideoSurface::currentScene() const {
  Scene scene;
  scene.ratio = devicePixelRatioF();
  scene.pixels = QSize(static_cast<int>(std::ceil(width() * scene.ratio)),
                       static_cast<int>(std::ceil(height() * scene.ratio)));
  for (TCRenderLayer* layer : layers_) {
    Tile tile{layer, QRect(), QRect()};
    const QRect area = layerArea(layer);
    if (layer->isVisibleTo(parentWidget()) && !area.isEmpty() && rect().intersects(area)) {
      const auto device = [&](qreal value) { return static_cast<int>(value * scene.ratio); };
      tile.area =
          QRect(device(area.x()), device(area.y()), device(area.width()), device(area.height()));
      // GL counts rows from the bottom.
      tile.viewport = QRect(tile.area.x(), scene.pixels.height() - device(area.y() + area.height()),
                            tile.area.width(), tile.area.height());
    }
    scene.tiles.push_back(tile);
  }
  return scene;
}

void VideoSurface::requestDraw(std::span<TCRenderLayer* const> layers) {
  std::lock_guard lock(stateMutex_);
  for (TCRenderLayer* layer : layers) {
    // A layer not shown is drawn when a layout shows it, from the frame of its last turn.
    const auto tile = std::find_if(scene_.tiles.begin(), scene_.tiles.end(),
                                   [layer](const Tile& each) { return each.layer == layer; });
    if (tile == scene_.tiles.end() || tile->area.isEmpty()) continue;
    if (std::find(pending_.begin(), pending_.end(), layer) == pending_.end())
      pending_.push_back(layer);
  }
  if (!pending_.empty()) queuePassLocked();
}

void VideoSurface::queuePassLocked() {
  if (passQueued_ || !gl_) return;
  passQueued_ = true;
  gl_->post([this](OffscreenGLTarget& target) { drawPass(target); });
}

void VideoSurface::publish(Scene scene) {
  published_ = scene;
  publishedValid_ = true;
  bool video = false;
  {
    std::lock_guard lock(stateMutex_);
    scene_ = std::move(scene);
    ++sceneSerial_;
    pending_.clear();
    // Asked under the lock: a frame whose turn comes after this asks for a draw of its own, which
    // finds no surface and has the main thread publish again.
    video = gl_ && scene_.anyFrameToDraw();
    fullRedraw_ = video;
    if (!video) surfaceAsked_ = false;
  }
  if (video && (onProcessor_ || gl_->prepareSurface())) {
    gl_->runAndWait([this](OffscreenGLTarget& target) { drawPass(target); }, kLayoutWait);
    return;
  }
  // No shown tile has a frame yet (a window of names and state texts, or video still to come),
  // or no OpenGL: no context is made, or kept, for a picture without video.
  {
    std::lock_guard lock(pictureMutex_);
    paintWithoutVideo(published_, picture_);
  }
  releaseContext();
}

void VideoSurface::surfaceWanted() {
  publishedValid_ = false;
  update();
}

void VideoSurface::paintEvent(QPaintEvent* event) {
  // Tiles moved, shown or hidden since the last picture (a new layout), or a new size: the whole
  // picture is drawn again, not only the tiles with a new frame.
  Scene scene = currentScene();
  if (!publishedValid_ || scene != published_) publish(std::move(scene));
  const qreal ratio = published_.ratio;
  QPainter painter(this);
  std::lock_guard lock(pictureMutex_);
  if (picture_.isNull()) {
    painter.fillRect(event->rect(), Qt::black);
    return;
  }
  painter.drawImage(
      QRectF(event->rect()), picture_,
      QRectF(QPointF(event->rect().topLeft()) * ratio, QSizeF(event->rect().size()) * ratio));
}

bool VideoSurface::Pass::drawsTile(const Tile& tile) const {
  return !tile.area.isEmpty() &&
         (full || std::find(pending.begin(), pending.end(), tile.layer) != pending.end());
}

void VideoSurface::drawPass(OffscreenGLTarget& target) {
  std::optional<Pass> pass = takePass(onProcessor_ || target.hasSurface());
  if (!pass) return;
  if (onProcessor_)
    drawOnProcessor(*pass);
  else
    drawWithOpenGL(std::move(*pass), target);
}

std::optional<VideoSurface::Pass> VideoSurface::takePass(bool surfaceReady) {
  Pass pass;
  {
    std::lock_guard lock(stateMutex_);
    passQueued_ = false;
    if (!surfaceReady) {
      // No tile had a frame at the last layout, or the window hid since: the main thread makes a
      // surface and publishes the scene again, which draws what is asked here too (it stays
      // asked until then).
      if (!surfaceAsked_) {
        surfaceAsked_ = true;
        QMetaObject::invokeMethod(
            this, [this] { surfaceWanted(); }, Qt::QueuedConnection);
      }
      return std::nullopt;
    }
    surfaceAsked_ = false;
    pass.scene = scene_;
    pass.pending.swap(pending_);
    pass.full = fullRedraw_;
    fullRedraw_ = false;
    pass.serial = sceneSerial_;
  }
  const bool anyAsked = std::any_of(pass.scene.tiles.begin(), pass.scene.tiles.end(),
                                    [&pass](const Tile& tile) { return pass.drawsTile(tile); });
  if (!anyAsked) return std::nullopt;
  return pass;
}

void VideoSurface::drawWithOpenGL(Pass pass, OffscreenGLTarget& target) {
  const Scene& scene = pass.scene;
  if (!target.begin(scene.pixels)) {
    if (pass.full) {
      // No OpenGL after all: the tiles stay black.
      std::lock_guard lock(pictureMutex_);
      paintWithoutVideo(scene, picture_);
    }
    return;
  }
  if (target.contextSerial() != contextSerial_) {
    // A new context: every layer makes a new renderer in it, and every tile is drawn.
    for (const Tile& tile : scene.tiles) tile.layer->releaseRenderer();
    contextSerial_ = target.contextSerial();
    pass.full = true;
  }
  const QRect whole(QPoint(0, 0), scene.pixels);
  QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
  gl->glViewport(0, 0, whole.width(), whole.height());
  QRect dirty;
  if (pass.full) {
    // Between and around the tiles: the window's own colour.
    gl->glDisable(GL_SCISSOR_TEST);
    gl->glClearColor(kWindowColour.redF(), kWindowColour.greenF(), kWindowColour.blueF(), 1);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    dirty = whole;
  }
  // The tiles not asked for keep what the framebuffer holds of them.
  for (const Tile& tile : scene.tiles) {
    if (!pass.drawsTile(tile) || !whole.intersects(tile.area)) continue;
    gl->glEnable(GL_SCISSOR_TEST);
    gl->glScissor(tile.viewport.x(), tile.viewport.y(), tile.viewport.width(),
                  tile.viewport.height());
    tile.layer->drawInto(tile.viewport);
    dirty |= tile.area.intersected(whole);
  }
  gl->glDisable(GL_SCISSOR_TEST);
  target.read(dirty);
  target.doneCurrent();
  handOver(
      pass, dirty, [&target](QImage& picture) { target.copyInto(picture); }, glDraws_);
}

void VideoSurface::drawOnProcessor(const Pass& pass) {
  const Scene& scene = pass.scene;
  const QRect whole(QPoint(0, 0), scene.pixels);
  QRect dirty = pass.full ? whole : QRect();
  for (const Tile& tile : scene.tiles)
    if (pass.drawsTile(tile)) dirty |= tile.area.intersected(whole);
  // Each tile is converted straight into its rectangle of the picture, under the picture's lock:
  // a tile's picture of its own between would cost a copy of every frame and the memory of
  // every tile, for the few tens of microseconds a paint may wait here.
  handOver(
      pass, dirty,
      [&](QImage& picture) {
        if (pass.full || picture.size() != scene.pixels) paintWithoutVideo(scene, picture);
        for (const Tile& tile : scene.tiles) {
          if (!pass.drawsTile(tile) || !whole.intersects(tile.area)) continue;
          if (whole.contains(tile.area)) {
            QImage rectangle(picture.scanLine(tile.area.y()) + std::size_t(tile.area.x()) * 4,
                             tile.area.width(), tile.area.height(), picture.bytesPerLine(),
                             picture.format());
            tile.layer->drawOnProcessor(rectangle);
            continue;
          }
          // A tile partly outside the window (while a layout settles): drawn whole, its part
          // inside copied.
          QImage drawn(tile.area.size(), QImage::Format_RGB32);
          tile.layer->drawOnProcessor(drawn);
          const QRect into = tile.area.intersected(whole);
          QPainter painter(&picture);
          painter.setCompositionMode(QPainter::CompositionMode_Source);
          painter.drawImage(into.topLeft(), drawn, into.translated(-tile.area.topLeft()));
        }
      },
      processorDraws_);
}

void VideoSurface::handOver(const Pass& pass, QRect dirty,
                            const std::function<void(QImage&)>& put,
                            std::atomic<std::uint64_t>& draws) {
  {
    std::lock_guard pictureLock(pictureMutex_);
    {
      // A newer layout is drawn whole by a pass of its own, or painted without video.
      std::lock_guard stateLock(stateMutex_);
      if (pass.serial != sceneSerial_) return;
    }
    put(picture_);
    // Counted with the lock still held: no paint shows a picture not yet counted.
    ++draws;
  }
  const qreal ratio = pass.scene.ratio;
  const QRect area =
      QRectF(QRectF(dirty).topLeft() / ratio, QSizeF(dirty.size()) / ratio).toAlignedRect();
  QMetaObject::invokeMethod(
      this, [this, area] { update(area); }, Qt::QueuedConnection);
}
