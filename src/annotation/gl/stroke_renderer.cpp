#include "annotation/gl/stroke_renderer.h"

#include <QOpenGLContext>
#include <limits>

namespace halvex::annotation {

namespace {

// GLSL 1.50 for the 3.2 core profile the view asks for; 1.20 for a driver that could only give a
// legacy context.
const char* const kCoreVertex = R"(#version 150 core
in vec3 position;
void main() { gl_Position = vec4(position, 1.0); }
)";
const char* const kCoreFragment = R"(#version 150 core
uniform vec4 strokeColor;
out vec4 fragColor;
void main() { fragColor = strokeColor; }
)";
const char* const kLegacyVertex = R"(#version 120
attribute vec3 position;
void main() { gl_Position = vec4(position, 1.0); }
)";
const char* const kLegacyFragment = R"(#version 120
uniform vec4 strokeColor;
void main() { gl_FragColor = strokeColor; }
)";

bool coreCapable(const QOpenGLContext& context) {
  const QSurfaceFormat format = context.format();
  return !context.isOpenGLES() && format.version() >= qMakePair(3, 2);
}

}  // namespace

bool StrokeRenderer::initialize(QString* error) {
  QOpenGLContext* context = QOpenGLContext::currentContext();
  if (!context) {
    if (error) *error = QStringLiteral("no current OpenGL context");
    return false;
  }
  initializeOpenGLFunctions();
  const bool core = coreCapable(*context);
  if (!program_.addShaderFromSourceCode(QOpenGLShader::Vertex,
                                        core ? kCoreVertex : kLegacyVertex) ||
      !program_.addShaderFromSourceCode(QOpenGLShader::Fragment,
                                        core ? kCoreFragment : kLegacyFragment)) {
    if (error) *error = program_.log();
    return false;
  }
  program_.bindAttributeLocation("position", 0);
  if (!program_.link()) {
    if (error) *error = program_.log();
    return false;
  }
  colorLocation_ = program_.uniformLocation("strokeColor");
  // The core profile draws nothing without a vertex array object; a legacy context may lack them
  // and does not need one.
  if (!vao_.create() && core) {
    if (error) *error = QStringLiteral("no vertex array object");
    return false;
  }
  QOpenGLVertexArrayObject::Binder bindVao(&vao_);
  if (!buffer_.create()) {
    if (error) *error = QStringLiteral("no vertex buffer");
    return false;
  }
  buffer_.setUsagePattern(QOpenGLBuffer::StreamDraw);
  buffer_.bind();
  program_.enableAttributeArray(0);
  program_.setAttributeBuffer(0, GL_FLOAT, 0, 3, sizeof(StrokeVertex));
  buffer_.release();
  ready_ = true;
  uploaded_ = 0;
  return true;
}

void StrokeRenderer::release() {
  vao_.destroy();
  buffer_.destroy();
  program_.removeAllShaders();
  ready_ = false;
}

void StrokeRenderer::applyCanvasState() {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_DITHER);
  glDisable(GL_CULL_FACE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_FALSE);
  glStencilMask(0);
}

void StrokeRenderer::clear(float r, float g, float b, float a) {
  glClearColor(r, g, b, a);
  glClear(GL_COLOR_BUFFER_BIT);
}

void StrokeRenderer::drawTriangleStrip(std::span<const StrokeVertex> vertices,
                                       const PremultipliedColor& color) {
  constexpr std::size_t kMaxVertices =
      static_cast<std::size_t>(std::numeric_limits<int>::max()) / sizeof(StrokeVertex);
  if (!ready_ || vertices.size() < 3 || vertices.size() > kMaxVertices) return;
  const int count = static_cast<int>(vertices.size());
  QOpenGLVertexArrayObject::Binder bindVao(&vao_);
  program_.bind();
  program_.setUniformValue(colorLocation_, color.r, color.g, color.b, color.a);
  buffer_.bind();
  // Re-specifying the whole store orphans the previous contents instead of waiting for them.
  buffer_.allocate(vertices.data(), count * static_cast<int>(sizeof(StrokeVertex)));
  if (!vao_.isCreated()) {
    program_.enableAttributeArray(0);
    program_.setAttributeBuffer(0, GL_FLOAT, 0, 3, sizeof(StrokeVertex));
  }
  glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
  buffer_.release();
  program_.release();
  uploaded_ += vertices.size();
}

}  // namespace halvex::annotation
