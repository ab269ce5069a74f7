#pragma once

#include <cstdint>
#include <vector>

#include "annotation/stroke_text.h"

namespace halvex::annotation {

class OpenGLDrawView;

// How the OpenGL stroke view reports the local user's strokes; every method may be left out.
// The view sends only didDrawLineInWhiteboard. Points are in standard units (0 to 1000 from the
// top-left corner), the width a standard width.
class OpenGLDrawViewDelegate {
 public:
  virtual ~OpenGLDrawViewDelegate() = default;
  virtual void didDrawLineInWhiteboard(OpenGLDrawView* view, const RgbaColor& color, double width,
                                       const std::vector<StandardPoint>& points, bool isStart,
                                       bool isFinish) {
    static_cast<void>(view), static_cast<void>(color), static_cast<void>(width);
    static_cast<void>(points), static_cast<void>(isStart), static_cast<void>(isFinish);
  }
  virtual void didClearedInWhiteboard(OpenGLDrawView* view) { static_cast<void>(view); }
  virtual void didUndoInWhiteboard(OpenGLDrawView* view, std::int32_t seqId) {
    static_cast<void>(view), static_cast<void>(seqId);
  }
  virtual void didRedoInWhiteboard(OpenGLDrawView* view, std::int32_t seqId) {
    static_cast<void>(view), static_cast<void>(seqId);
  }
};

}  // namespace halvex::annotation
