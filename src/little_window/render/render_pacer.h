#pragma once

namespace halvex::little_window {

// Pacing of a tile's drawing: at most `frameRate` draws a second, measured in seconds of the
// layer's clock. Owned by the main thread.
class RenderPacer {
 public:
  // True (and the time kept) when a draw is allowed at `now`: started, a frame to draw, a frame
  // rate above 0, and strictly more than 1 / frameRate since the last allowed draw.
  bool mayDraw(double now, bool started, int frameRate, bool hasFrame) {
    if (!started || frameRate <= 0 || !hasFrame) return false;
    if (!(now - lastRenderTime_ > 1.0 / frameRate)) return false;
    lastRenderTime_ = now;
    return true;
  }
  double lastRenderTime() const { return lastRenderTime_; }

 private:
  double lastRenderTime_ = 0;
};

}  // namespace halvex::little_window
