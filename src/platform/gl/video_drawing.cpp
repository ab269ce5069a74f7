#include "platform/gl/video_drawing.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

#include "platform/log/system_log.h"
#include "platform/x11/x_connection.h"
#include "platform/x11/xcb_reply.h"

namespace halvex::platform {

namespace {

bool setToTrue(const char* value) {
  return value && *value && std::strcmp(value, "0") != 0 && std::strcmp(value, "false") != 0;
}

// Whether the X server offers an extension through which a GL driver reaches graphics hardware.
bool serverOffersDirectRendering(xcb_connection_t* connection) {
  static constexpr std::array<const char*, 3> kExtensions = {"DRI3", "DRI2", "NV-GLX"};
  std::array<xcb_query_extension_cookie_t, kExtensions.size()> asked{};
  for (std::size_t i = 0; i < kExtensions.size(); ++i) {
    asked[i] = xcb_query_extension(connection,
                                   static_cast<std::uint16_t>(std::strlen(kExtensions[i])),
                                   kExtensions[i]);
  }
  bool offered = false;
  for (const auto cookie : asked) {
    const auto reply =
        x11::fetch<xcb_query_extension_reply_t>(connection, cookie, xcb_query_extension_reply);
    offered = offered || (reply && reply->present);
  }
  return offered;
}

VideoDrawing decide() {
  if (const char* chosen = std::getenv("HALVEX_VIDEO_DRAWING")) {
    if (const auto choice = videoDrawingChosen(chosen)) return *choice;
    if (*chosen)
      systemLog(fmt::format("[W] HALVEX_VIDEO_DRAWING={:?} is neither opengl nor processor: ignored",
                            std::string_view(chosen)));
  }
  if (setToTrue(std::getenv("LIBGL_ALWAYS_SOFTWARE"))) return VideoDrawing::Processor;
  xcb_connection_t* connection = x11::mainThreadConnection();
  if (!connection) return VideoDrawing::OpenGL;
  return serverOffersDirectRendering(connection) ? VideoDrawing::OpenGL : VideoDrawing::Processor;
}

}  // namespace

std::optional<VideoDrawing> videoDrawingChosen(std::string_view setting) {
  if (setting == "opengl") return VideoDrawing::OpenGL;
  if (setting == "processor") return VideoDrawing::Processor;
  return std::nullopt;
}

VideoDrawing videoDrawing() {
  static const VideoDrawing drawing = decide();
  return drawing;
}

}  // namespace halvex::platform
