#include "platform/gl/video_drawing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "support/test_env.h"

using halvex::platform::VideoDrawing;

TEST(VideoDrawingChoiceTest, OnlyTheTwoKindsAreNamed) {
  struct Case {
    const char* setting;
    std::optional<VideoDrawing> chosen;
  };
  const Case cases[] = {{"opengl", VideoDrawing::OpenGL},
                        {"processor", VideoDrawing::Processor},
                        {"", std::nullopt},
                        {"OpenGL", std::nullopt},
                        {"gl", std::nullopt},
                        {"processor ", std::nullopt}};
  for (const Case& c : cases)
    EXPECT_EQ(halvex::platform::videoDrawingChosen(c.setting), c.chosen) << '"' << c.setting << '"';
}

// The test's X server, like Xvfb anywhere, offers no direct rendering: its only OpenGL would be
// Mesa's software rasteriser, so video is drawn on the processor.
TEST(VideoDrawingXTest, ADisplayWithoutDirectRenderingHasVideoDrawnOnTheProcessor) {
  HX_REQUIRE_X();
  ::unsetenv("HALVEX_VIDEO_DRAWING");
  ::unsetenv("LIBGL_ALWAYS_SOFTWARE");
  EXPECT_EQ(halvex::platform::videoDrawing(), VideoDrawing::Processor);
}
