#pragma once

#include <QImage>
#include <QOpenGLWidget>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "little_window/frame_size.h"
#include "little_window/render/render_pacer.h"
#include "little_window/video_frame.h"

namespace HXRender {
class OpenGLRender;
class TileConverter;
}
class VideoSurface;

// The GL surface of a video tile: keeps the latest frame the reader handed over and draws it with
// one HXRender::OpenGLRender, at most `frameRate` times a second and only when there is something
// new to show. It has no timer of its own: the display link's tick asks takeDrawTurn() after
// handing frames over, and the controller asks the tiles whose turn it is to draw.
//
// Threads: the widget is the main thread's. inputFrame() and takeDrawTurn() are called on the
// reader's thread and touch only the frame slot and the pacing state, under `frameMutex_`; the
// draw copies the slot's frame reference under the same lock and uploads after releasing it, so
// the reader never waits for a draw. The draw runs on the thread of the surface it draws on: the
// main thread for a surface of its own, the window surface's GL thread on the shared one.
//
// On the window's shared surface a draw turn also scales the frame down to the size the tile
// shows (on the reader's thread, outside the lock), so the GL thread uploads and the rasteriser
// samples a picture of the tile's size rather than the whole frame.
//
// The GL surface is a child of its own, made at the first show and only where the windowing system
// offers OpenGL (not on the offscreen platform of the widget tests); without it the layer paints
// the frame converted on the processor.
class TCRenderLayer : public QWidget {
 public:
  explicit TCRenderLayer(QWidget* parent = nullptr);
  ~TCRenderLayer() override;

  // Any thread. A new frame replaces the previous one whether or not that was drawn.
  void inputFrame(halvex::little_window::VideoFrame frame);

  // Any thread, a tick's time in seconds of a steady clock: true when this tile should draw now
  // (started, a frame not yet drawn or a redraw wanted, and its pacing allows it). `slack` is half
  // the ticks' period (see RenderPacer). The caller then has the main thread call requestDraw().
  bool takeDrawTurn(double now, double slack);
  // Any thread: whether takeDrawTurn() would give a new frame its turn at `now`.
  bool drawTurnDue(double now, double slack) const;
  // Any thread: started, with a frame not yet drawn or a redraw wanted.
  bool hasNews() const;
  // Any thread: a frame has had its draw turn, so a draw on the window's surface shows video
  // (until then the tile's rectangle is black, and the surface needs no context for it).
  bool hasFrameToDraw() const;
  // Any thread: the size a frame of `size` and `rotation` is drawn at on the window's surface
  // (see scaledFrameSize); its own size on a surface of its own.
  halvex::little_window::FrameSize drawnSize(halvex::little_window::FrameSize size,
                                             std::int32_t rotation) const;
  // Main thread: draws the latest frame at the next paint (on the shared surface, from any
  // thread, VideoSurface::requestDraw() does the same for several layers at once).
  void requestDraw();

  void startRendering();
  void stopRendering();
  bool isStarted() const;
  void setFrameRate(int rate);
  int frameRate() const;
  void setIsContent(bool content);
  bool isContent() const { return isContent_; }
  void setMirrored(bool mirrored);
  bool mirrored() const { return mirrored_; }

  // The frame the next draw shows (any thread).
  halvex::little_window::VideoFrame latestFrame();

  // What the last draw did (any thread; tests and diagnostics).
  bool rendererFailed() const { return rendererFailed_; }
  std::uint64_t drawnFrames() const { return drawnFrames_; }
  // Calls of requestDraw() (tests).
  std::uint64_t drawRequests() const { return drawRequests_; }
  // Draws now and returns the picture; a null image without a GL surface.
  QImage grabFramebuffer();
  bool hasGLSurface() const { return surface_ != nullptr || shared_ != nullptr; }

  // Draws on the window's one surface from now on, in place of a surface of its own (set before
  // the layer is first shown). Without OpenGL on the platform it changes nothing.
  void useSharedSurface(VideoSurface* surface);
  bool drawsOnSharedSurface() const { return shared_ != nullptr; }
  // Whether the platform has OpenGL for the tiles (not the offscreen platform of widget tests).
  static bool platformOffersOpenGL();

  // For the surface the layer draws on, on its drawing thread with its context current: draws the
  // latest frame into `viewport` (device pixels, rows from the bottom), uploading it only when it
  // is new.
  void drawInto(const QRect& viewport);
  // For a surface that draws on the processor, on its drawing thread: the latest frame drawn over
  // every pixel of `tile` (Format_RGB32, device pixels; a rectangle of the surface's picture) as
  // drawInto() would show it; black before the first frame.
  void drawOnProcessor(QImage& tile);
  // The same thread, with the surface's context current: drops the renderer (a new one comes at
  // the next draw).
  void releaseRenderer();
  // The shared surface is being destroyed.
  void sharedSurfaceGone() { shared_ = nullptr; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  friend class TCRenderSurface;
  void initializeGL();
  void paintGL();
  // Main thread: drops the renderer in the context of the surface of its own, where its textures
  // and program live.
  void releaseRendererOnOwnSurface();
  // Main thread: the size frames are scaled to follows the layer's size on the window's surface.
  void updateScaleView();
  // With frameMutex_ held: a frame not yet taken for a draw turn, or a redraw wanted.
  bool hasNewsLocked() const;
  halvex::little_window::FrameSize drawnSizeLocked(halvex::little_window::FrameSize size,
                                                   std::int32_t rotation) const;

  QOpenGLWidget* surface_ = nullptr;  // a surface of its own (made at the first show), or
  VideoSurface* shared_ = nullptr;    // the window's
  bool ownSurfaceRefused_ = false;    // no OpenGL on this platform

  // Guarded by frameMutex_: the frame is written by the reader's thread and read by the draw; the
  // pacing state is the reader's, the flags and the placement are set by the main thread.
  mutable std::mutex frameMutex_;
  halvex::little_window::VideoFrame pending_;
  std::uint64_t frameSerial_ = 0;
  std::uint64_t turnSerial_ = 0;  // the frame the last draw turn was for
  halvex::little_window::VideoFrame turnFrame_;
  bool redrawWanted_ = false;  // something other than the frame changed (mirroring)
  // The tile's size in device pixels and its placement, which the scaled size follows; set by
  // the main thread (an empty size: frames are drawn as they come).
  QSize scaleView_;
  bool scaleAsContent_ = false;  // also how the draw places the picture
  bool drawMirrored_ = false;
  bool started_ = false;
  int frameRate_ = 30;
  halvex::little_window::RenderPacer pacer_;
  // The thread that takes the draw turns alone: the buffers of the scaled frames.
  halvex::little_window::FramePool scaledPool_{0};

  // The drawing thread's (see above): the renderer and what its textures hold.
  std::unique_ptr<HXRender::OpenGLRender> render_;
  std::uint64_t uploadedSerial_ = 0;
  // Or, on a surface that draws on the processor, the converter.
  std::unique_ptr<HXRender::TileConverter> converter_;
  std::uint64_t convertedSerial_ = 0;
  bool unfitFrameLogged_ = false;
  // Written by the drawing thread, read by any.
  std::atomic<bool> rendererFailed_ = false;
  std::atomic<std::uint64_t> drawnFrames_ = 0;

  // Main thread only.
  bool isContent_ = false;
  bool mirrored_ = false;
  std::uint64_t drawRequests_ = 0;
};
