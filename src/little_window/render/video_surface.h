#pragma once

#include <QOpenGLWidget>
#include <vector>

class TCRenderLayer;

// One GL surface for a whole window of video tiles: it lies beneath the tiles, and each tile's
// layer that shows video draws into its own rectangle of it (a viewport of the one context), so
// the window has one context, one framebuffer and one composition for all its tiles. The tiles
// paint nothing where their video shows. Main thread only.
class VideoSurface : public QOpenGLWidget {
 public:
  explicit VideoSurface(QWidget* window);
  ~VideoSurface() override;

  // The layers that draw here (they detach themselves when they go).
  void attach(TCRenderLayer* layer);
  void detach(TCRenderLayer* layer);

 protected:
  void initializeGL() override;
  void paintGL() override;

 private:
  void releaseRenderers();

  std::vector<TCRenderLayer*> layers_;
};
