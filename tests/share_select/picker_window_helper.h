#pragma once

#include <QProcess>
#include <QString>
#include <cstdint>
#include <string>

namespace halvex::test {

// Windows of another process for the picker's X tests: the test binary started again as a small
// X client (see the helper entry in picker_window_helper.cpp), driven by lines on its stdin.
class PickerWindowHelper {
 public:
  ~PickerWindowHelper();
  bool start();
  // Maps a window filled with `rgb` whose _NET_WM_NAME holds exactly `titleBytes`; returns its
  // id, 0 on failure. `lyingIcon` gives it a _NET_WM_ICON header that claims a huge icon.
  // `kind` makes it as toolkits make theirs: "csd" a client-side decorated ARGB window with a
  // transparent 24-pixel shadow margin named in _GTK_FRAME_EXTENTS; "frameless" a window whose
  // type list begins with _KDE_NET_WM_WINDOW_TYPE_OVERRIDE; "icon512+16" and "icon16+512" an
  // icon list of those entries (each entry's pixels are 0xFF000000 | its side).
  std::uint32_t createWindow(const std::string& titleBytes, std::uint32_t rgb, int x, int y,
                             int width, int height, bool lyingIcon = false,
                             const std::string& kind = {});
  void destroyWindow(std::uint32_t window);
  void raise(std::uint32_t window);
  std::int64_t pid() const { return process_.processId(); }

 private:
  std::string request(const std::string& line);
  QProcess process_;
};

}  // namespace halvex::test
