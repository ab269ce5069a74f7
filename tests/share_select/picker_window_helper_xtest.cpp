#include <unistd.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "share_select/picker_window_helper.h"

namespace {

constexpr const char* kHelperVariable = "HALVEX_PICKER_WINDOW_HELPER";

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  auto* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return result;
}

std::string fromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

// The helper: one X client that makes the windows it is told to, until its stdin ends.
[[noreturn]] void runHelper() {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) std::_Exit(2);
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_atom_t netName = atom(c, "_NET_WM_NAME");
  const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
  const xcb_atom_t netPid = atom(c, "_NET_WM_PID");
  const xcb_atom_t netIcon = atom(c, "_NET_WM_ICON");
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "window") {
      std::string titleHex;
      std::uint32_t rgb = 0;
      int x = 0, y = 0, w = 0, h = 0, lying = 0;
      in >> titleHex >> std::hex >> rgb >> std::dec >> x >> y >> w >> h >> lying;
      if (titleHex == "-") titleHex.clear();
      const xcb_window_t window = xcb_generate_id(c);
      const std::uint32_t values[] = {rgb};
      xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y), static_cast<std::uint16_t>(w),
                        static_cast<std::uint16_t>(h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                        screen->root_visual, XCB_CW_BACK_PIXEL, values);
      const std::string title = fromHex(titleHex);
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netName, utf8, 8,
                          static_cast<std::uint32_t>(title.size()), title.data());
      const char wmClass[] = "picker-helper\0PickerHelper";
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                          sizeof(wmClass), wmClass);
      const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netPid, XCB_ATOM_CARDINAL, 32, 1, &pid);
      // ICCCM WM_NORMAL_HINTS with USPosition and USSize: window managers keep the place asked.
      std::uint32_t hints[18] = {};
      hints[0] = 1 | 2;
      hints[1] = static_cast<std::uint32_t>(x);
      hints[2] = static_cast<std::uint32_t>(y);
      hints[3] = static_cast<std::uint32_t>(w);
      hints[4] = static_cast<std::uint32_t>(h);
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                          XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
      if (lying) {
        // Claims 60000 x 60000 pixels, then holds four.
        const std::uint32_t icon[] = {60000, 60000, 1, 2, 3, 4};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netIcon, XCB_ATOM_CARDINAL, 32, 6,
                            icon);
      }
      xcb_map_window(c, window);
      free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
      std::cout << "id " << window << std::endl;
    } else if (command == "destroy" || command == "raise") {
      xcb_window_t window = 0;
      in >> window;
      if (command == "destroy") {
        xcb_destroy_window(c, window);
      } else {
        const std::uint32_t above[] = {XCB_STACK_MODE_ABOVE};
        xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, above);
      }
      free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
      std::cout << "ok" << std::endl;
    }
  }
  xcb_disconnect(c);
  std::_Exit(0);
}

// Runs before the tests' main when the binary was started as the helper.
const bool helperStarted = [] {
  if (std::getenv(kHelperVariable)) runHelper();
  return false;
}();

}  // namespace

namespace halvex::test {

PickerWindowHelper::~PickerWindowHelper() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.closeWriteChannel();
  if (!process_.waitForFinished(2000)) {
    process_.kill();
    process_.waitForFinished(2000);
  }
}

bool PickerWindowHelper::start() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(kHelperVariable, "1");
  process_.setProcessEnvironment(environment);
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(QCoreApplication::applicationFilePath(), {});
  return process_.waitForStarted(5000);
}

std::string PickerWindowHelper::request(const std::string& line) {
  process_.write((line + "\n").c_str());
  process_.waitForBytesWritten(2000);
  while (!process_.canReadLine()) {
    if (!process_.waitForReadyRead(5000)) return {};
  }
  return process_.readLine().trimmed().toStdString();
}

std::uint32_t PickerWindowHelper::createWindow(const std::string& titleBytes, std::uint32_t rgb,
                                               int x, int y, int width, int height,
                                               bool lyingIcon) {
  std::ostringstream hex;
  for (const unsigned char c : titleBytes) {
    static const char* digits = "0123456789abcdef";
    hex << digits[c >> 4] << digits[c & 15];
  }
  std::ostringstream line;
  line << "window " << (titleBytes.empty() ? std::string("-") : hex.str()) << ' ' << std::hex << rgb
       << std::dec << ' ' << x << ' ' << y << ' ' << width << ' ' << height << ' '
       << (lyingIcon ? 1 : 0);
  const std::string answer = request(line.str());
  if (answer.rfind("id ", 0) != 0) return 0;
  return static_cast<std::uint32_t>(std::stoul(answer.substr(3)));
}

void PickerWindowHelper::destroyWindow(std::uint32_t window) {
  request("destroy " + std::to_string(window));
}

void PickerWindowHelper::raise(std::uint32_t window) { request("raise " + std::to_string(window)); }

}  // namespace halvex::test
