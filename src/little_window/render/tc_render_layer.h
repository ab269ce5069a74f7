#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QOpenGLWidget>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <mutex>

#include "little_window/render/render_pacer.h"
#include "little_window/video_frame.h"

namespace HXRender {
class OpenGLRender;
}

// The GL surface of a video tile: keeps the latest frame the reader handed over and draws it with
// one HXRender::OpenGLRender, at most `frameRate` times a second and only when there is something
// new to show.
//
// Threads: the widget is the main thread's. inputFrame() is called on the reader's thread and
// touches only the frame slot, under `frameMutex_`; the draw copies the slot's frame reference
// under the same lock and uploads after releasing it, so the reader never waits for a draw.
//
// The GL surface is a child of its own, made only where the windowing system offers OpenGL (not on
// the offscreen platform of the widget tests); without it the layer stays black.
class TCRenderLayer : public QWidget {
 public:
  explicit TCRenderLayer(QWidget* parent = nullptr);
  ~TCRenderLayer() override;

  // Any thread. A new frame replaces the previous one whether or not that was drawn.
  void inputFrame(halvex::little_window::VideoFrame frame);

  void startRendering();
  void stopRendering();
  bool isStarted() const { return started_; }
  void setFrameRate(int rate) { frameRate_ = rate; }
  int frameRate() const { return frameRate_; }
  void setIsContent(bool content) { isContent_ = content; }
  bool isContent() const { return isContent_; }
  void setMirrored(bool mirrored);
  bool mirrored() const { return mirrored_; }

  // The frame the next draw shows (any thread).
  halvex::little_window::VideoFrame latestFrame();

  // What the last draw did (tests and diagnostics).
  bool rendererFailed() const { return rendererFailed_; }
  std::uint64_t drawnFrames() const { return drawnFrames_; }
  // Runs one pacing check at once (the timer does this at every refresh).
  void pollForFrame();
  // Draws now and returns the picture; a null image without a GL surface.
  QImage grabFramebuffer();
  bool hasGLSurface() const { return surface_ != nullptr; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  friend class TCRenderSurface;
  void initializeGL();
  void paintGL();
  void releaseRenderer();

  QOpenGLWidget* surface_ = nullptr;

  // Guarded by frameMutex_: written by the reader's thread, read by the draw.
  std::mutex frameMutex_;
  halvex::little_window::VideoFrame pending_;
  std::uint64_t frameSerial_ = 0;

  // Main thread only.
  std::unique_ptr<HXRender::OpenGLRender> render_;
  bool rendererFailed_ = false;
  bool started_ = false;
  bool isContent_ = false;
  bool mirrored_ = false;
  int frameRate_ = 30;
  std::uint64_t drawnSerial_ = 0;
  std::uint64_t drawnFrames_ = 0;
  bool needsDraw_ = false;
  halvex::little_window::RenderPacer pacer_;
  QElapsedTimer clock_;
  QTimer refresh_;
};
