#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "platform/gl/offscreen_gl_target.h"

class TCRenderLayer;

// One GL drawing for a whole window of video tiles: it lies beneath the tiles, and each tile's
// layer that shows video draws into its own rectangle of it (a viewport of the one context), so
// the window has one context and one framebuffer for all its tiles. The tiles paint nothing
// where their video shows.
//
// The drawing is offscreen and read back into a picture this widget paints like any other, so
// the window stays a raster window: a new frame repaints only its tile's rectangle, instead of
// the toolkit composing the whole window through OpenGL at every pass. The picture is drawn
// again only when a tile asks for it (requestDraw); any other repaint (a label changing above
// the video, an expose) paints the picture it has.
//
// Main thread only.
class VideoSurface : public QWidget {
 public:
  explicit VideoSurface(QWidget* window);
  ~VideoSurface() override;

  // The layers that draw here (they detach themselves when they go).
  void attach(TCRenderLayer* layer);
  void detach(TCRenderLayer* layer);

  // A layer has a new frame to show: its rectangle is drawn again at the next paint.
  void requestDraw(TCRenderLayer* layer);

  // Gives the context, its framebuffer and the renderers' textures back (the window hides);
  // they are made again at the next draw.
  void releaseGL();

  // Pictures drawn with OpenGL (tests and diagnostics).
  std::uint64_t glDraws() const { return glDraws_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void releaseRenderers();
  QRect layerArea(const TCRenderLayer* layer) const;
  // Each layer's rectangle, empty for one not shown.
  std::vector<QRect> shownAreas() const;
  // Draws every shown layer offscreen and reads `dirty` (device pixels) into the picture.
  void drawPicture(const QRect& dirty);

  std::vector<TCRenderLayer*> layers_;
  halvex::platform::OffscreenGLTarget target_;
  std::uint64_t contextSerial_ = 0;  // the context the layers' renderers were made in
  QImage picture_;                   // the last read-back, in device pixels
  QRect stale_;                      // widget coordinates the next paint draws again
  std::vector<QRect> drawnAreas_;    // shownAreas() when the picture was last drawn
  std::uint64_t glDraws_ = 0;
};
