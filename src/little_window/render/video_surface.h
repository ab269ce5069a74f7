#pragma once

#include <QImage>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace halvex::platform {
class OffscreenGLThread;
class OffscreenGLTarget;
enum class VideoDrawing;
}  // namespace halvex::platform
class TCRenderLayer;

// One GL drawing for a whole window of video tiles: it lies beneath the tiles, and each tile's
// layer that shows video draws into its own rectangle of it (a viewport of the one context), so
// the window has one context and one framebuffer for all its tiles. The tiles paint nothing
// where their video shows.
//
// The drawing is offscreen, on a GL thread of the surface's own, and read back into a picture
// this widget paints like any other, so the window stays a raster window and its main thread
// only paints: a new frame costs the main thread the repaint of its tile's rectangle, and nothing
// composes the whole window through OpenGL. A tile's new frame is drawn when it is asked for
// (requestDraw(), from the thread that paces the tiles); any other repaint (a label changing
// above the video, an expose) paints the picture there is. A new layout (tiles moved, shown or
// hidden, a new size) has every tile drawn again at its new place before it is painted.
//
// The context is made when a shown tile first has a frame to draw, not when the window shows: a
// window of names and state texts, or one whose video has not come yet, loads no GL driver and
// holds no context, framebuffer or textures. A layout in which no shown tile has a frame gives
// them back, as hiding the window does.
//
// Where the display's only OpenGL is a software rasteriser (see halvex::platform::videoDrawing),
// the same thread draws the tiles on the processor instead (HXRender::TileConverter) into the
// same picture, and no GL driver is ever loaded.
//
// Threads: the widget is the main thread's; requestDraw() may be called from any thread. The
// scene (where each layer draws) is written by the main thread and read by the GL thread, and
// the draw requests are written by any thread and taken by the GL thread, under `stateMutex_`
// (a layer's own lock may be taken while it is held, never the other way round).
// The picture is written by the GL thread and painted by the main thread under `pictureMutex_`
// (`stateMutex_` and a layer's lock may be taken while it is held, never the other way round).
class VideoSurface : public QWidget {
 public:
  // Draws as the display suits (halvex::platform::videoDrawing()), or as `drawing` says.
  explicit VideoSurface(QWidget* window);
  VideoSurface(QWidget* window, halvex::platform::VideoDrawing drawing);
  ~VideoSurface() override;

  // Main thread: the layers that draw here (they detach themselves when they go).
  void attach(TCRenderLayer* layer);
  void detach(TCRenderLayer* layer);

  // Any thread: these layers have a new frame to show; their rectangles are drawn again on the
  // GL thread, and repainted once the picture holds them.
  void requestDraw(std::span<TCRenderLayer* const> layers);
  void requestDraw(TCRenderLayer* layer) {
    requestDraw(std::span<TCRenderLayer* const>(&layer, 1));
  }

  // Main thread: gives the context, its framebuffer and the renderers' textures back (the window
  // hides); they are made again at the next draw.
  void releaseGL();

  // Pictures drawn with OpenGL (any thread; tests and diagnostics). A picture is counted before
  // it can be painted.
  std::uint64_t glDraws() const { return glDraws_; }
  // Pictures drawn on the processor (the same).
  std::uint64_t processorDraws() const { return processorDraws_; }
  bool drawsOnProcessor() const { return onProcessor_; }
  // Main thread: whether the GL thread holds a context, once the draws asked for before have run
  // (waits for them; tests and diagnostics).
  bool holdsContext() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Where each attached layer draws, in device pixels: `area` from the top-left (empty for a
  // layer not shown), `viewport` the same in GL's rows from the bottom.
  struct Tile {
    TCRenderLayer* layer = nullptr;
    QRect area;
    QRect viewport;
    bool operator==(const Tile&) const = default;
  };
  struct Scene {
    QSize pixels;
    qreal ratio = 1;
    std::vector<Tile> tiles;
    // Whether a shown tile's layer has a frame to draw, so that the picture needs OpenGL.
    bool anyFrameToDraw() const;
    bool operator==(const Scene&) const = default;
  };

  Scene currentScene() const;  // main thread
  QRect layerArea(const TCRenderLayer* layer) const;
  // Main thread: a new scene for the GL thread, drawn whole before the paint goes on.
  void publish(Scene scene);
  // Main thread: the GL thread found no surface to draw on.
  void surfaceWanted();
  // Main thread: gives the GL objects back; the next draw makes them again.
  void releaseContext();
  // Paints `picture` as it is while no tile draws: what a draw would show, without a frame in any
  // tile (black tiles in the window's colour), at the scene's size.
  static void paintWithoutVideo(const Scene& scene, QImage& picture);
  // What one pass draws: the scene it was asked for, the layers with a new frame, whether the
  // whole picture is drawn again.
  struct Pass {
    Scene scene;
    std::vector<TCRenderLayer*> pending;
    bool full = false;
    std::uint64_t serial = 0;
    bool drawsTile(const Tile& tile) const;
  };
  // Drawing thread: draws what was asked for and hands the picture over.
  void drawPass(halvex::platform::OffscreenGLTarget& target);
  // Drawing thread: takes what is asked for (none when nothing is, or when OpenGL has no surface
  // yet: the main thread is asked for one).
  std::optional<Pass> takePass(bool surfaceReady);
  void drawWithOpenGL(Pass pass, halvex::platform::OffscreenGLTarget& target);
  void drawOnProcessor(const Pass& pass);
  // Drawing thread: `put` puts the `dirty` area (device pixels) in the picture (copied from the
  // framebuffer, or drawn there on the processor), unless a newer layout came meanwhile; the
  // main thread then repaints it.
  void handOver(const Pass& pass, QRect dirty, const std::function<void(QImage&)>& put,
                std::atomic<std::uint64_t>& draws);
  void queuePassLocked();

  const bool onProcessor_;  // set at construction
  // The main thread's. The drawing thread: with OpenGL, its context lives there.
  std::unique_ptr<halvex::platform::OffscreenGLThread> gl_;  // none on the offscreen platform
  std::vector<TCRenderLayer*> layers_;
  Scene published_;  // the last scene handed to the GL thread
  bool publishedValid_ = false;

  // Guarded by stateMutex_.
  std::mutex stateMutex_;
  Scene scene_;
  std::uint64_t sceneSerial_ = 0;
  std::vector<TCRenderLayer*> pending_;  // layers with a new frame to draw
  bool fullRedraw_ = false;              // every shown layer is drawn, the picture read whole
  bool passQueued_ = false;
  // The main thread was asked for a surface and none has come since: later passes without one
  // need not ask again.
  bool surfaceAsked_ = false;

  // Guarded by pictureMutex_: the last read-back, in device pixels.
  std::mutex pictureMutex_;
  QImage picture_;

  // The GL thread's: the context the layers' renderers were made in.
  std::uint64_t contextSerial_ = 0;
  std::atomic<std::uint64_t> glDraws_ = 0;
  std::atomic<std::uint64_t> processorDraws_ = 0;
};
