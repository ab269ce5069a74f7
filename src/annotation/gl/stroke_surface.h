#pragma once

#include <QOpenGLWidget>
#include <functional>

#include "annotation/gl/stroke_renderer.h"

namespace halvex::annotation {

// The OpenGL surface of the stroke view: a child that fills it and lets the mouse through to it.
// It asks for the shared context's format (3.2 core, 4 samples where available) and keeps its
// framebuffer between paints (partial update), so each paint only adds what is new. Made only
// where an OpenGL context can be made: a GL widget on a platform without OpenGL takes its whole
// window down at the first paint.
//
// Main thread only.
class StrokeSurface final : public QOpenGLWidget {
  Q_OBJECT

 public:
  // `paint` draws with the renderer; `clearColor` is the canvas colour for the first paint.
  using PaintHandler = std::function<void(StrokeRenderer&)>;
  StrokeSurface(QWidget* view, bool transparent, PaintHandler paint);
  ~StrokeSurface() override;

  bool ready() const { return renderer_.ready(); }
  std::size_t uploadedVertexCount() const { return renderer_.uploadedVertexCount(); }
  // Called at a new size: the framebuffer's contents are undefined then.
  void setResized(std::function<void()> resized) { resized_ = std::move(resized); }

 protected:
  void initializeGL() override;
  void resizeGL(int width, int height) override;
  void paintGL() override;

 private:
  void releaseGl();

  PaintHandler paint_;
  std::function<void()> resized_;
  StrokeRenderer renderer_;
};

}  // namespace halvex::annotation
