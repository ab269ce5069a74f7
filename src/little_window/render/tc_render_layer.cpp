#include "little_window/render/tc_render_layer.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>

#include "little_window/render/cpu_frame_image.h"
#include "little_window/render/frame_scaling.h"
#include "little_window/render/opengl_render.h"
#include "little_window/render/tile_converter.h"
#include "little_window/render/video_surface.h"
#include "shell/log/ui_log.h"

// The GL child: hands its GL callbacks to the layer, which owns the frame and the renderer.
class TCRenderSurface : public QOpenGLWidget {
 public:
  explicit TCRenderSurface(TCRenderLayer* layer) : QOpenGLWidget(layer), layer_(layer) {
    setAttribute(Qt::WA_TransparentForMouseEvents);  // presses move the window
  }

 protected:
  void initializeGL() override { layer_->initializeGL(); }
  void paintGL() override { layer_->paintGL(); }

 private:
  TCRenderLayer* layer_;
};

namespace {
// What a draw hands the renderer or the converter. The turn's low 16 bits: one outside 0..3 is
// named in the renderer's line and drawn upright.
HXRender::RenderFrame describe(const halvex::little_window::VideoFrame& frame, bool mirrored) {
  HXRender::RenderFrame descriptor;
  descriptor.mirror = mirrored;
  descriptor.width = frame.width > 0 ? static_cast<std::uint32_t>(frame.width) : 0;
  descriptor.height = frame.height > 0 ? static_cast<std::uint32_t>(frame.height) : 0;
  descriptor.rotation = static_cast<std::uint16_t>(static_cast<std::uint32_t>(frame.rotation));
  descriptor.data = frame.data();
  descriptor.length = frame.length;
  return descriptor;
}
}  // namespace

bool TCRenderLayer::platformOffersOpenGL() {
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

TCRenderLayer::TCRenderLayer(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TCRenderLayer::showEvent(QShowEvent*) {
  // A GL surface of its own is made at the first show, and only for a layer that does not draw
  // on its window's surface: a GL child, even one deleted before it was shown, would leave the
  // whole window composed through OpenGL at every repaint.
  if (surface_ || shared_ || ownSurfaceRefused_) return;
  ownSurfaceRefused_ = !platformOffersOpenGL();
  if (ownSurfaceRefused_) return;
  surface_ = new TCRenderSurface(this);
  surface_->setGeometry(rect());
  surface_->show();
}

TCRenderLayer::~TCRenderLayer() {
  if (shared_) shared_->detach(this);
  if (!surface_) return;
  if (render_) releaseRendererOnOwnSurface();
  // The surface's context calls back into this layer when it is destroyed. Left to QWidget's
  // destructor, the surface would go among the children after this layer's members are gone, and
  // the call-back would use them: end it and the surface while the layer is still whole.
  if (QOpenGLContext* context = surface_->context())
    QObject::disconnect(context, nullptr, this, nullptr);
  delete surface_;
  surface_ = nullptr;
}

void TCRenderLayer::resizeEvent(QResizeEvent*) {
  if (surface_) surface_->setGeometry(rect());
  updateScaleView();
}

void TCRenderLayer::updateScaleView() {
  if (!shared_) return;
  // The size VideoSurface gives this tile's viewport.
  const qreal ratio = devicePixelRatioF();
  std::lock_guard lock(frameMutex_);
  scaleView_ = QSize(static_cast<int>(width() * ratio), static_cast<int>(height() * ratio));
}

void TCRenderLayer::setIsContent(bool content) {
  isContent_ = content;
  std::lock_guard lock(frameMutex_);
  scaleAsContent_ = content;
}

void TCRenderLayer::useSharedSurface(VideoSurface* surface) {
  if (surface_ || shared_ || !surface || !platformOffersOpenGL()) return;
  shared_ = surface;
  shared_->attach(this);
  updateScaleView();
}

void TCRenderLayer::paintEvent(QPaintEvent*) {
  // On a GL surface, of its own or the window's, nothing is painted here.
  if (surface_ || shared_) return;
  // No OpenGL here: the picture is converted on the processor, as a stand-in for looking at.
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  const halvex::little_window::VideoFrame frame = latestFrame();
  if (!frame.buffer || frame.width <= 0 || frame.height <= 0) return;
  const HXRender::RenderFrame descriptor = describe(frame, mirrored_);
  const QImage image = HXRender::frameToImage(descriptor);
  if (image.isNull()) return;
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setClipRect(rect());
  painter.drawImage(HXRender::picturePlacement(descriptor, size(), isContent_), image);
}

QImage TCRenderLayer::grabFramebuffer() {
  return surface_ ? surface_->grabFramebuffer() : QImage();
}

void TCRenderLayer::inputFrame(halvex::little_window::VideoFrame frame) {
  halvex::little_window::VideoFrame previous;
  {
    std::lock_guard lock(frameMutex_);
    previous = std::move(pending_);
    pending_ = std::move(frame);
    ++frameSerial_;
  }
  // `previous` is released here, outside the lock.
}

halvex::little_window::VideoFrame TCRenderLayer::latestFrame() {
  std::lock_guard lock(frameMutex_);
  return pending_;
}

void TCRenderLayer::startRendering() {
  std::lock_guard lock(frameMutex_);
  started_ = true;
}

void TCRenderLayer::stopRendering() {
  std::lock_guard lock(frameMutex_);
  started_ = false;
}

bool TCRenderLayer::isStarted() const {
  std::lock_guard lock(frameMutex_);
  return started_;
}

void TCRenderLayer::setFrameRate(int rate) {
  std::lock_guard lock(frameMutex_);
  frameRate_ = rate;
}

int TCRenderLayer::frameRate() const {
  std::lock_guard lock(frameMutex_);
  return frameRate_;
}

void TCRenderLayer::setMirrored(bool mirrored) {
  if (mirrored_ == mirrored) return;
  mirrored_ = mirrored;
  std::lock_guard lock(frameMutex_);
  drawMirrored_ = mirrored;
  redrawWanted_ = true;
}

bool TCRenderLayer::hasNewsLocked() const {
  return pending_.buffer && (frameSerial_ != turnSerial_ || redrawWanted_);
}

halvex::little_window::FrameSize TCRenderLayer::drawnSizeLocked(
    halvex::little_window::FrameSize size, std::int32_t rotation) const {
  return halvex::little_window::scaledFrameSize(
      size.width, size.height, rotation, scaleView_.width(), scaleView_.height(), scaleAsContent_);
}

halvex::little_window::FrameSize TCRenderLayer::drawnSize(halvex::little_window::FrameSize size,
                                                          std::int32_t rotation) const {
  std::lock_guard lock(frameMutex_);
  return drawnSizeLocked(size, rotation);
}

bool TCRenderLayer::hasFrameToDraw() const {
  std::lock_guard lock(frameMutex_);
  return turnFrame_.buffer != nullptr;
}

bool TCRenderLayer::hasNews() const {
  std::lock_guard lock(frameMutex_);
  return started_ && hasNewsLocked();
}

bool TCRenderLayer::drawTurnDue(double now, double slack) const {
  std::lock_guard lock(frameMutex_);
  return pacer_.isDue(now, started_, frameRate_, slack);
}

bool TCRenderLayer::takeDrawTurn(double now, double slack) {
  halvex::little_window::VideoFrame frame;
  std::uint64_t serial = 0;
  halvex::little_window::FrameSize target;
  {
    std::lock_guard lock(frameMutex_);
    if (!pacer_.mayDraw(now, started_, frameRate_, hasNewsLocked(), slack)) return false;
    redrawWanted_ = false;
    frame = pending_;
    serial = frameSerial_;
    target = drawnSizeLocked({frame.width, frame.height}, frame.rotation);
  }
  // A frame drawn at the tick it arrived comes from the reader at the size it is drawn at; one
  // copied whole (it waited for its turn) is scaled here, without the lock, so a draw of the
  // previous turn never waits for it. The turn's frame and serial change together, so a draw sees
  // either turn whole.
  frame = halvex::little_window::scaleFrame(frame, target, scaledPool_);
  halvex::little_window::VideoFrame previous;
  {
    std::lock_guard lock(frameMutex_);
    previous = std::move(turnFrame_);
    turnFrame_ = std::move(frame);
    turnSerial_ = serial;
  }
  return true;
}

void TCRenderLayer::requestDraw() {
  ++drawRequests_;
  if (shared_)
    shared_->requestDraw(this);
  else if (surface_)
    surface_->update();
  else
    update();  // the processor's stand-in picture
}

void TCRenderLayer::initializeGL() {
  // A new context (first show, or the widget moved to another window): a new renderer.
  render_.reset();
  rendererFailed_ = false;
  QObject::connect(surface_->context(), &QOpenGLContext::aboutToBeDestroyed, this,
                   [this] { releaseRendererOnOwnSurface(); });
}

void TCRenderLayer::releaseRendererOnOwnSurface() {
  surface_->makeCurrent();
  releaseRenderer();
  surface_->doneCurrent();
}

void TCRenderLayer::releaseRenderer() {
  render_.reset();
  rendererFailed_ = false;
  uploadedSerial_ = 0;
}

void TCRenderLayer::paintGL() {
  const qreal ratio = surface_->devicePixelRatioF();
  drawInto(QRect(0, 0, static_cast<int>(width() * ratio), static_cast<int>(height() * ratio)));
}

void TCRenderLayer::drawInto(const QRect& viewport) {
  QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
  if (!render_ && !rendererFailed_) {
    render_ = std::make_unique<HXRender::OpenGLRender>();
    uploadedSerial_ = 0;
    if (!render_->init()) {
      // A renderer that cannot draw is dropped and reported once; the tile stays black.
      render_.reset();
      rendererFailed_ = true;
      UILogImpl("UI", UILogLevelError, "video tile: the YUV renderer could not be set up");
    }
  }
  if (!render_) {
    gl->glClearColor(0, 0, 0, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    return;
  }
  render_->resizeAt(viewport.x(), viewport.y(), static_cast<unsigned>(viewport.width()),
                    static_cast<unsigned>(viewport.height()));
  halvex::little_window::VideoFrame frame;
  std::uint64_t serial;
  bool mirrored;
  bool content;
  {
    std::lock_guard lock(frameMutex_);
    // On the window's surface, which redraws for every tile whose turn comes, a tile shows the
    // frame of its own last turn, so it keeps its pace. A surface of its own draws the latest.
    frame = shared_ ? turnFrame_ : pending_;
    serial = shared_ ? turnSerial_ : frameSerial_;
    mirrored = drawMirrored_;
    content = scaleAsContent_;
  }
  if (!frame.buffer) {
    // Nothing handed over yet: black, and no draw attempted.
    gl->glClearColor(0, 0, 0, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    return;
  }
  const HXRender::RenderFrame descriptor = describe(frame, mirrored);
  // A frame already in the textures (the surface redrawn for another tile) is drawn from them.
  const bool upload = serial != uploadedSerial_;
  if (render_->draw(&descriptor, content, upload)) {
    if (upload) ++drawnFrames_;
    uploadedSerial_ = serial;
  } else {
    uploadedSerial_ = 0;
  }
}

void TCRenderLayer::drawOnProcessor(QImage& tile) {
  halvex::little_window::VideoFrame frame;
  std::uint64_t serial;
  bool mirrored;
  bool content;
  {
    std::lock_guard lock(frameMutex_);
    frame = turnFrame_;
    serial = turnSerial_;
    mirrored = drawMirrored_;
    content = scaleAsContent_;
  }
  if (!converter_) converter_ = std::make_unique<HXRender::TileConverter>();
  if (!frame.buffer) {
    tile.fill(Qt::black);
    return;
  }
  const HXRender::RenderFrame descriptor = describe(frame, mirrored);
  if (converter_->draw(descriptor, content, tile)) {
    if (serial != convertedSerial_) ++drawnFrames_;
    convertedSerial_ = serial;
  } else if (!unfitFrameLogged_) {
    // Reported once per tile, as a renderer that cannot draw is; the tile stays black.
    unfitFrameLogged_ = true;
    UILogImpl("UI", UILogLevelError, "video tile: a {}x{} frame does not fit its {} bytes",
              frame.width, frame.height, frame.length);
  }
}
