#pragma once

#include <QOpenGLFunctions>
#include <cstdint>
#include <optional>
#include <string>

#include "little_window/render/render_frame.h"
#include "little_window/repeat_limited_log.h"

namespace HXRender {

// Draws I420 frames with one GLSL 1.20 program and three one-channel textures: the conversion to
// RGB (BT.601, limited range) runs in the fragment shader, so nothing is converted on the
// processor. Every call needs the renderer's GL context current (the tile's GL widget makes it
// so). Diagnostics go to standard output; those that can come at every draw are rate-limited.
class OpenGLRender : protected QOpenGLFunctions {
 public:
  OpenGLRender();
  virtual ~OpenGLRender();
  OpenGLRender(const OpenGLRender&) = delete;
  OpenGLRender& operator=(const OpenGLRender&) = delete;

  virtual bool init();
  virtual void resize(unsigned int width, unsigned int height);
  // The same with the viewport's lower-left corner at (x, y): a tile's place on a surface that
  // several tiles share.
  void resizeAt(int x, int y, unsigned int width, unsigned int height);
  // Draws the frame, or opaque black for a frame that cannot be drawn; false when nothing valid
  // was drawn. With `upload` false the frame is the one the textures already hold (the surface is
  // redrawn for another tile) and is drawn from them.
  virtual bool draw(const RenderFrame* frame, bool isContent, bool upload = true);

  std::uint64_t drawCount() const { return drawCount_; }
  const Quad& vertices() const { return vertices_; }
  const Quad& texCoords() const { return texCoords_; }

  static const char* GetRenderErrorCodeString(unsigned int error);

 private:
  void cleanUp();
  void initTexture(int unit, GLuint texture);
  GLuint loadShader(GLenum type, const char* source);
  void getProgramLog(GLuint program, const char* text);
  // Prints a GL error after `step`; true when there was one.
  bool checkError(const char* step);
  void print(const std::string& line);
  void printLimited(halvex::little_window::RepeatLimitedLog& gate);
  struct RotationLine {
    int rotation;
    halvex::little_window::RepeatLimitedLog gate;
  };
  void printRotationLine(std::optional<RotationLine>& line, const char* text, int rotation);
  void clearToBlack();

  std::uint32_t viewportWidth_ = 1;
  std::uint32_t viewportHeight_ = 1;
  std::uint64_t drawCount_ = 0;
  GLuint textures_[3] = {0, 0, 0};
  GLuint program_ = 0;
  GLuint vertexShader_ = 0;
  GLuint fragmentShader_ = 0;
  GLint positionLocation_ = 0;
  GLint texcoordLocation_ = 0;
  GLint maxTextureSize_ = 0;
  Quad vertices_;
  Quad texCoords_;
  bool initialized_ = false;

  halvex::little_window::RepeatLimitedLog invalidLine_;
  std::optional<RotationLine> verticalLine_;
  std::optional<RotationLine> unsupportedLine_;
  // What each texture's storage holds, so that a frame of the same size is uploaded in place.
  struct TextureSize {
    GLsizei width = 0;
    GLsizei height = 0;
  };
  TextureSize textureSizes_[3];
  halvex::little_window::RepeatLimitedLog drawErrorLine_;
};

}  // namespace HXRender
