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
  std::uint32_t createWindow(const std::string& titleBytes, std::uint32_t rgb, int x, int y,
                             int width, int height, bool lyingIcon = false);
  void destroyWindow(std::uint32_t window);
  void raise(std::uint32_t window);
  std::int64_t pid() const { return process_.processId(); }

 private:
  std::string request(const std::string& line);
  QProcess process_;
};

}  // namespace halvex::test
