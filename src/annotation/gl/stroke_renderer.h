#pragma once

#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
#include <cstddef>

#include "annotation/gl/drawing_command.h"

namespace halvex::annotation {

// The GL side of the stroke commands: one shader program (position in, one constant colour out),
// one vertex array object and one streaming vertex buffer, in the context current at
// initialize(). Each strip re-specifies the buffer with only the vertices it is handed, so the
// driver never waits for a draw still using the old contents. Main thread, context current.
class StrokeRenderer final : public StrokeStripTarget, protected QOpenGLFunctions {
 public:
  StrokeRenderer() = default;
  StrokeRenderer(const StrokeRenderer&) = delete;
  StrokeRenderer& operator=(const StrokeRenderer&) = delete;

  // Builds the program and buffers; false (with the reason in `error`) when the driver refuses.
  bool initialize(QString* error);
  // Frees the GL objects while their context is still current.
  void release();
  bool ready() const { return ready_; }

  // Puts the fixed state the canvas relies on: no depth, scissor, blending, dithering or culling
  // (a stroke replaces what is under it, which is how the eraser erases), all colour channels.
  void applyCanvasState();
  void clear(float r, float g, float b, float a);

  void drawTriangleStrip(std::span<const StrokeVertex> vertices,
                         const PremultipliedColor& color) override;

  // Vertices sent to the driver since initialize(): what the incremental drawing saves.
  std::size_t uploadedVertexCount() const { return uploaded_; }

 private:
  QOpenGLShaderProgram program_;
  QOpenGLBuffer buffer_{QOpenGLBuffer::VertexBuffer};
  QOpenGLVertexArrayObject vao_;
  int colorLocation_ = -1;
  bool ready_ = false;
  std::size_t uploaded_ = 0;
};

}  // namespace halvex::annotation
