#include "little_window/render/opengl_render.h"

#include <fmt/format.h>

#include <cstdio>
#include <optional>
#include <vector>

namespace HXRender {

namespace {

constexpr const char* kVerFragText = R"(#version 120
#ifdef GL_ES
precision highp float;
#endif
attribute vec4 position;
attribute vec2 inTexcoord;
varying vec2 varTexcoord;
void main() {
  gl_Position = position;
  varTexcoord = inTexcoord;
}
)";

// BT.601 limited range to RGB.
constexpr const char* kFragText = R"(#version 120
#ifdef GL_ES
precision highp float;
#endif
varying vec2 varTexcoord;
uniform sampler2D text_y;
uniform sampler2D text_u;
uniform sampler2D text_v;
void main() {
  float y = texture2D(text_y, varTexcoord, 0.0).r;
  float u = texture2D(text_u, varTexcoord, 0.0).r;
  float v = texture2D(text_v, varTexcoord, 0.0).r;
  y = 1.1643 * (y - 0.0625);
  u = u - 0.5;
  v = v - 0.5;
  float r = y + 1.5958 * v;
  float g = y - 0.39173 * u - 0.81290 * v;
  float b = y + 2.017 * u;
  gl_FragColor = vec4(r, g, b, 1.0);
}
)";

constexpr Quad kDefaultVertices = {-1, -1, 1, -1, -1, 1, 1, 1};

std::string addressText(const void* self) { return fmt::format("{}", self); }

}  // namespace

const char* OpenGLRender::GetRenderErrorCodeString(unsigned int error) {
  switch (error) {
    case 0:
      return "GL_NO_ERROR";
    case 1280:
      return "GL_INVALID_ENUM";
    case 1281:
      return "GL_INVALID_VALUE";
    case 1282:
      return "GL_INVALID_OPERATION";
    case 1283:
      return "GL_STACK_OVERFLOW";
    case 1284:
      return "GL_STACK_UNDERFLOW";
    case 1285:
      return "GL_OUT_OF_MEMORY";
    case 32817:
      return "GL_TABLE_TOO_LARGE";
    default:
      return "UncommonError";
  }
}

OpenGLRender::OpenGLRender()
    : vertices_(kDefaultVertices),
      texCoords_(textureCoordinates(0, false)),
      invalidLine_(0, "OpenGLRender " + addressText(this) + " draw invalid"),
      drawErrorLine_(0, "OpenGLRender " + addressText(this) + " draw failed") {}

OpenGLRender::~OpenGLRender() {
  if (initialized_) cleanUp();
}

void OpenGLRender::print(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void OpenGLRender::printRotationLine(std::optional<RotationLine>& line, const char* text,
                                     int rotation) {
  // One line per turn value, at its first draw and then at most once a minute while it lasts.
  if (!line || line->rotation != rotation)
    line.emplace(RotationLine{
        rotation, halvex::little_window::RepeatLimitedLog(
                      0, fmt::format("OpenGLRender {} {}{}", static_cast<const void*>(this), text,
                                     rotation))});
  printLimited(line->gate);
}

void OpenGLRender::printLimited(halvex::little_window::RepeatLimitedLog& gate) {
  gate.hit(halvex::little_window::RepeatLimitedLog::Clock::now(),
           [this](int, const std::string& line) { print(line); });
}

bool OpenGLRender::checkError(const char* step) {
  const GLenum error = glGetError();
  if (error == GL_NO_ERROR) return false;
  print(fmt::format("opengl_render {}: {}: error code: {}, {}", static_cast<const void*>(this),
                    step, GetRenderErrorCodeString(error), error));
  return true;
}

GLuint OpenGLRender::loadShader(GLenum type, const char* source) {
  const GLuint shader = glCreateShader(type);
  if (shader == 0) return 0;
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint compiled = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (!compiled) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length > 0) {
      std::vector<char> log(static_cast<std::size_t>(length) + 1, '\0');
      glGetShaderInfoLog(shader, length, nullptr, log.data());
      print(fmt::format("OpenGLRender {} shader error log: {}", static_cast<const void*>(this),
                        log.data()));
    }
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

void OpenGLRender::getProgramLog(GLuint program, const char* text) {
  std::fputs(text, stdout);
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  if (length > 0) {
    std::vector<char> log(static_cast<std::size_t>(length) + 1, '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    print(fmt::format("OpenGLRender {} program error: {}", static_cast<const void*>(this),
                      log.data()));
  }
  std::fflush(stdout);
}

void OpenGLRender::initTexture(int unit, GLuint texture) {
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  checkError("active texture fail");
  glBindTexture(GL_TEXTURE_2D, texture);
  checkError("bind texture fail");
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  checkError("set texture parameter S fail");
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  checkError("set texture parameter T fail");
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  checkError("set texture parameter mag filter fail");
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  checkError("set texture parameter min filter fail");
}

bool OpenGLRender::init() {
  initializeOpenGLFunctions();
  const void* self = this;
  const GLuint vertex = loadShader(GL_VERTEX_SHADER, kVerFragText);
  if (vertex == 0) {
    print(fmt::format("OpenGLRender {} vertexShader failed", self));
    return false;
  }
  const GLuint fragment = loadShader(GL_FRAGMENT_SHADER, kFragText);
  if (fragment == 0) {
    print(fmt::format("OpenGLRender {} fragShader failed", self));
    glDeleteShader(vertex);
    return false;
  }
  const GLuint program = glCreateProgram();
  if (program == 0) {
    print(fmt::format("OpenGLRender {} create program failed", self));
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return false;
  }
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  GLint status = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &status);
  if (!status) {
    getProgramLog(program, " link failed");
    glDeleteProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return false;
  }
  glValidateProgram(program);
  glGetProgramiv(program, GL_VALIDATE_STATUS, &status);
  if (!status) {
    getProgramLog(program, " val failed");
    glDeleteProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return false;
  }
  glUseProgram(program);
  print(fmt::format("OpenGLRender {} build programe ok", self));
  positionLocation_ = glGetAttribLocation(program, "position");
  texcoordLocation_ = glGetAttribLocation(program, "inTexcoord");
  print(fmt::format("OpenGLRender {} position={}", self, positionLocation_));
  print(fmt::format("OpenGLRender {} inTexcoord={}", self, texcoordLocation_));
  glGenTextures(3, textures_);
  for (int unit = 0; unit < 3; ++unit) initTexture(unit, textures_[unit]);
  glUniform1i(glGetUniformLocation(program, "text_y"), 0);
  glUniform1i(glGetUniformLocation(program, "text_u"), 1);
  glUniform1i(glGetUniformLocation(program, "text_v"), 2);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
  program_ = program;
  vertexShader_ = vertex;
  fragmentShader_ = fragment;
  initialized_ = positionLocation_ >= 0 && texcoordLocation_ >= 0;
  if (!initialized_) cleanUp();
  return initialized_;
}

void OpenGLRender::cleanUp() {
  glDeleteProgram(program_);
  checkError("delete program fail");
  glDeleteShader(vertexShader_);
  checkError("delete vertex fail");
  glDeleteShader(fragmentShader_);
  checkError("delete fragment fail");
  const char* steps[3] = {"delete Y texture fail", "delete U texture fail",
                          "delete V texture fail"};
  for (int i = 0; i < 3; ++i) {
    glDeleteTextures(1, &textures_[i]);
    checkError(steps[i]);
  }
  program_ = vertexShader_ = fragmentShader_ = 0;
  for (TextureSize& size : textureSizes_) size = {};
  initialized_ = false;
}

void OpenGLRender::resize(unsigned int width, unsigned int height) {
  resizeAt(0, 0, width, height);
}

void OpenGLRender::resizeAt(int x, int y, unsigned int width, unsigned int height) {
  glViewport(x, y, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
  viewportWidth_ = width;
  viewportHeight_ = height;
}

void OpenGLRender::clearToBlack() {
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool OpenGLRender::draw(const RenderFrame* frame, bool isContent, bool upload) {
  // A view with no area has nothing to show and a zero aspect would divide by zero.
  if (viewportWidth_ == 0 || viewportHeight_ == 0) return false;
  if (!initialized_ || !frame || !frameFits(*frame, maxTextureSize_)) {
    clearToBlack();
    printLimited(invalidLine_);
    return false;
  }
  ++drawCount_;
  std::uint16_t rotation = frame->rotation;
  if (rotation > 3) {
    printRotationLine(unsupportedLine_, "unsupported r=", rotation);
    rotation = 0;  // a turn we do not know is drawn upright
  } else if (rotation == 1 || rotation == 3) {
    printRotationLine(verticalLine_, "vertical video, r=", rotation);
  }
  texCoords_ = textureCoordinates(rotation, frame->mirror);
  const bool turned = rotation == 1 || rotation == 3;
  const double shownWidth = turned ? frame->height : frame->width;
  const double shownHeight = turned ? frame->width : frame->height;
  vertices_ = placementVertices(shownWidth, shownHeight, frame->aspectNum, frame->aspectDen,
                                viewportWidth_, viewportHeight_, isContent);

  glUseProgram(program_);
  const auto position = static_cast<GLuint>(positionLocation_);
  const auto texcoord = static_cast<GLuint>(texcoordLocation_);
  glVertexAttribPointer(position, 2, GL_FLOAT, GL_FALSE, 0, vertices_.data());
  if (checkError("opengl create vertices fail")) return printLimited(drawErrorLine_), false;
  glEnableVertexAttribArray(position);
  if (checkError("opengl enable vertex array fail")) return printLimited(drawErrorLine_), false;
  glVertexAttribPointer(texcoord, 2, GL_FLOAT, GL_FALSE, 0, texCoords_.data());
  if (checkError("opengl create coord fail")) return printLimited(drawErrorLine_), false;
  glEnableVertexAttribArray(texcoord);
  if (checkError("opengl enable vertex array coord fail"))
    return printLimited(drawErrorLine_), false;

  clearToBlack();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const auto w = static_cast<GLsizei>(frame->width);
  const auto h = static_cast<GLsizei>(frame->height);
  const std::uint64_t luma = std::uint64_t{frame->width} * frame->height;
  const std::uint8_t* planes[3] = {frame->data, frame->data + luma, frame->data + luma * 5 / 4};
  const GLsizei widths[3] = {w, w / 2, w / 2};
  const GLsizei heights[3] = {h, h / 2, h / 2};
  static constexpr const char* kActiveSteps[3] = {"opengl active y fail", "opengl active u fail",
                                                  "opengl active v fail"};
  static constexpr const char* kUploadSteps[3] = {"opengl tex y data fail",
                                                  "opengl tex u data fail", "opengl tex v fail"};
  for (int unit = 0; unit < 3; ++unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    if (checkError(kActiveSteps[unit])) return printLimited(drawErrorLine_), false;
    glBindTexture(GL_TEXTURE_2D, textures_[unit]);
    TextureSize& held = textureSizes_[unit];
    if (!upload && held.width == widths[unit] && held.height == heights[unit]) continue;
    if (held.width == widths[unit] && held.height == heights[unit]) {
      // Same size as the last frame: the texture's storage is reused, only its pixels change.
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, widths[unit], heights[unit], GL_LUMINANCE,
                      GL_UNSIGNED_BYTE, planes[unit]);
    } else {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, widths[unit], heights[unit], 0, GL_LUMINANCE,
                   GL_UNSIGNED_BYTE, planes[unit]);
      held = {widths[unit], heights[unit]};
    }
    if (checkError(kUploadSteps[unit])) {
      held = {};  // the storage is unknown after a failed upload: the next one allocates afresh
      return printLimited(drawErrorLine_), false;
    }
  }
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  if (checkError("opengl draw array fail")) return printLimited(drawErrorLine_), false;
  glDisableVertexAttribArray(position);
  glDisableVertexAttribArray(texcoord);
  return true;
}

}  // namespace HXRender
