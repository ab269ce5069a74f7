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
#include "support/test_pictures.h"

namespace {

using halvex::test::iconList;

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

xcb_visualid_t argbVisual(xcb_screen_t* screen) {
  for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem;
       xcb_depth_next(&depths)) {
    if (depths.data->depth != 32) continue;
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
         xcb_visualtype_next(&visuals)) {
      if (visuals.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) return visuals.data->visual_id;
    }
  }
  return 0;
}

void createCsdWindow(xcb_connection_t* c, xcb_screen_t* screen, xcb_window_t window,
                     std::uint32_t rgb, int x, int y, int w, int h) {
  constexpr int kMargin = 24;
  const xcb_visualid_t visual = argbVisual(screen);
  const xcb_colormap_t colormap = xcb_generate_id(c);
  xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, colormap, screen->root, visual);
  // The background: transparent (all zero), the body opaque `rgb`.
  const xcb_pixmap_t background = xcb_generate_id(c);
  xcb_create_pixmap(c, 32, background, screen->root, static_cast<std::uint16_t>(w),
                    static_cast<std::uint16_t>(h));
  const xcb_gcontext_t gc = xcb_generate_id(c);
  std::uint32_t clear[] = {0};
  xcb_create_gc(c, gc, background, XCB_GC_FOREGROUND, clear);
  const xcb_rectangle_t all = {0, 0, static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h)};
  xcb_poly_fill_rectangle(c, background, gc, 1, &all);
  std::uint32_t opaque[] = {0xFF000000u | rgb};
  xcb_change_gc(c, gc, XCB_GC_FOREGROUND, opaque);
  const xcb_rectangle_t body = {kMargin, kMargin, static_cast<std::uint16_t>(w - 2 * kMargin),
                                static_cast<std::uint16_t>(h - 2 * kMargin)};
  xcb_poly_fill_rectangle(c, background, gc, 1, &body);
  xcb_free_gc(c, gc);
  const std::uint32_t values[] = {background, 0, colormap};
  xcb_create_window(c, 32, window, screen->root, static_cast<std::int16_t>(x),
                    static_cast<std::int16_t>(y), static_cast<std::uint16_t>(w),
                    static_cast<std::uint16_t>(h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
                    XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_COLORMAP, values);
  const std::uint32_t margin[] = {kMargin, kMargin, kMargin, kMargin};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_GTK_FRAME_EXTENTS"),
                      XCB_ATOM_CARDINAL, 32, 4, margin);
  // Decorated by the client itself: no frame from the window manager.
  const std::uint32_t motif[5] = {2, 0, 0, 0, 0};
  const xcb_atom_t hints = atom(c, "_MOTIF_WM_HINTS");
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, hints, hints, 32, 5, motif);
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
      std::string kind;
      in >> titleHex >> std::hex >> rgb >> std::dec >> x >> y >> w >> h >> lying >> kind;
      if (titleHex == "-") titleHex.clear();
      const xcb_window_t window = xcb_generate_id(c);
      if (kind == "csd") {
        // As a toolkit draws a client-side decorated window under a compositing manager: an ARGB
        // window whose opaque body sits inside a transparent shadow margin it names in
        // _GTK_FRAME_EXTENTS. The server paints its background pixmap on every exposure.
        createCsdWindow(c, screen, window, rgb, x, y, w, h);
      } else {
        const std::uint32_t values[] = {rgb};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root,
                          static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                          static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                          values);
      }
      if (kind == "frameless") {
        // As a toolkit marks a frameless window: another desktop's override type first, then
        // NORMAL, and Motif hints without decorations.
        const xcb_atom_t types[] = {atom(c, "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE"),
                                    atom(c, "_NET_WM_WINDOW_TYPE_NORMAL")};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_WINDOW_TYPE"),
                            XCB_ATOM_ATOM, 32, 2, types);
        const std::uint32_t motif[5] = {2, 0, 0, 0, 0};  // decorations given: none
        const xcb_atom_t hints = atom(c, "_MOTIF_WM_HINTS");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, hints, hints, 32, 5, motif);
      }
      if (kind == "icon512+16" || kind == "icon16+512") {
        const std::vector<std::uint32_t> icon =
            kind == "icon512+16" ? iconList({512, 16}) : iconList({16, 512});
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netIcon, XCB_ATOM_CARDINAL, 32,
                            static_cast<std::uint32_t>(icon.size()), icon.data());
      }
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
                                               int x, int y, int width, int height, bool lyingIcon,
                                               const std::string& kind) {
  std::ostringstream hex;
  for (const unsigned char c : titleBytes) {
    static const char* digits = "0123456789abcdef";
    hex << digits[c >> 4] << digits[c & 15];
  }
  std::ostringstream line;
  line << "window " << (titleBytes.empty() ? std::string("-") : hex.str()) << ' ' << std::hex << rgb
       << std::dec << ' ' << x << ' ' << y << ' ' << width << ' ' << height << ' '
       << (lyingIcon ? 1 : 0) << ' ' << (kind.empty() ? std::string("-") : kind);
  const std::string answer = request(line.str());
  if (answer.rfind("id ", 0) != 0) return 0;
  return static_cast<std::uint32_t>(std::stoul(answer.substr(3)));
}

void PickerWindowHelper::destroyWindow(std::uint32_t window) {
  request("destroy " + std::to_string(window));
}

void PickerWindowHelper::raise(std::uint32_t window) { request("raise " + std::to_string(window)); }

}  // namespace halvex::test
