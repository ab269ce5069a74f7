#pragma once

#include <optional>
#include <string_view>

namespace halvex::platform {

// How video tiles are drawn on this display.
enum class VideoDrawing {
  OpenGL,     // uploaded and drawn by the graphics hardware
  Processor,  // converted and scaled on the processor, painted as a picture
};

// OpenGL where the display can give it graphics hardware; the processor where its only OpenGL
// would be a software rasteriser. There, OpenGL adds an upload, a rasteriser pass and a
// read-back to the same conversion, several times the processor's cost, and its driver holds
// some 55 MB for as long as the program runs.
//
// Software is all there is when the X server offers no direct rendering (neither DRI3 nor DRI2,
// nor a vendor's own GLX) or when LIBGL_ALWAYS_SOFTWARE asks for it. HALVEX_VIDEO_DRAWING set to
// "opengl" or "processor" decides instead (tests and measurements of either path).
//
// Main thread; asks the X server once and keeps the answer. OpenGL when no X server answers
// (nothing is drawn then anyway).
VideoDrawing videoDrawing();

// The choice HALVEX_VIDEO_DRAWING holds, if it names one.
std::optional<VideoDrawing> videoDrawingChosen(std::string_view setting);

}  // namespace halvex::platform
