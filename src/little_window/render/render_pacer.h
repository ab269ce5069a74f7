#pragma once

namespace halvex::little_window {

// Pacing of a tile's drawing from the display link's ticks: a new frame is drawn at the first
// tick at or after 1 / frameRate seconds since the last draw. Ticks come one refresh apart with
// some lateness, so "at or after" allows `slack` (half a refresh period): at 60 Hz every fourth
// tick draws and a frame rate of 15 gives 15 draws a second, not one less each time a tick runs
// a little early against the last one. Owned by the thread that ticks, under its tile's lock.
class RenderPacer {
 public:
  // True (and the time kept) when a draw is allowed at `now` (seconds): started, something new to
  // draw, a frame rate above 0, and at least 1 / frameRate - slack since the last draw.
  bool mayDraw(double now, bool started, int frameRate, bool hasNews, double slack) {
    if (!hasNews || !isDue(now, started, frameRate, slack)) return false;
    lastRenderTime_ = now;
    drawn_ = true;
    return true;
  }
  // Whether mayDraw() would allow a draw at `now` with something new, without keeping the time.
  bool isDue(double now, bool started, int frameRate, double slack) const {
    if (!started || frameRate <= 0) return false;
    return !drawn_ || now - lastRenderTime_ >= 1.0 / frameRate - slack;
  }
  double lastRenderTime() const { return lastRenderTime_; }

 private:
  double lastRenderTime_ = 0;
  bool drawn_ = false;
};

}  // namespace halvex::little_window
