// The share-source picker as the user sees it, measured from outside the program: halvex-subapp
// runs under openbox on a private Xvfb beside 20 ordinary windows of another client; the bench
// sends the show message (4/10) and the sources message (4/13/218) through the port, as the main
// client does, and watches the root window's pixels for the grid and for every picture in view.
// - FirstShow: a new program each time, left idle for a second after it started listening (as a
//   user opens the picker some time after the meeting began), then its first show.
// - LaterShow: one program, shown and hidden again and again after a first show.
// Each iteration's time is from writing the show message to the last cell of the visible grid on
// screen; "pictures_ms" counters give the time to the last picture in view (median and worst).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QRect>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "share_select/hx_share_select_window.h"
#include "share_select/share_select_grid.h"
#include "support/companion_process.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWindows = 20;
// Cells before the first window: the display, the part of the display, the whiteboard.
constexpr int kFirstWindowCell = 3;
constexpr auto kLimit = std::chrono::seconds(5);

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// ---- the desktop: a private Xvfb, openbox, and another client's windows ----

pid_t spawnQuiet(const std::vector<std::string>& command) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int devNull = ::open("/dev/null", O_WRONLY);
    ::dup2(devNull, STDOUT_FILENO);
    ::dup2(devNull, STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

void stopChild(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
  pid = -1;
}

// Starts Xvfb on a display number it picks itself; sets DISPLAY. -1 on failure.
pid_t startXvfb() {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    const int devNull = ::open("/dev/null", O_WRONLY);
    ::dup2(devNull, STDERR_FILENO);
    const std::string fd = std::to_string(fds[1]);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1440x900x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string number;
  char c = 0;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
  ::close(fds[0]);
  if (number.empty()) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    return -1;
  }
  ::setenv("DISPLAY", (":" + number).c_str(), 1);
  return pid;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  auto* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return result;
}

std::vector<std::uint32_t> cardinals(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name,
                                     xcb_atom_t type) {
  auto* reply =
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 4096), nullptr);
  std::vector<std::uint32_t> values;
  if (reply && reply->format == 32) {
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    values.assign(data, data + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return values;
}

// The solid colour of the helper's window `i` in colour set `generation`: none of them white or
// one of the picker's light tones, and no colour of one set in the other (a picture left from the
// previous show must not count for the next).
std::uint32_t windowColour(int i, int generation) {
  const auto r = static_cast<std::uint32_t>(40 + 9 * i);
  const auto g = static_cast<std::uint32_t>(generation % 2 == 0 ? 180 - 7 * i : 190 + i % 3);
  const auto b = static_cast<std::uint32_t>((60 + 37 * i) % 200);
  return r << 16 | g << 8 | b;
}

// Another application: 20 ordinary managed windows, spread over the screen and overlapping. Each
// byte read from `commands` is a colour set to paint them in.
pid_t startWindowsClient(int commands) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) std::_Exit(1);
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_atom_t netName = atom(c, "_NET_WM_NAME");
  const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
  std::vector<xcb_window_t> windows;
  for (int i = 0; i < kWindows; ++i) {
    const xcb_window_t window = xcb_generate_id(c);
    windows.push_back(window);
    const std::uint32_t values[] = {windowColour(i, 0)};
    const int x = (i % 5) * 230 + 10;
    const int y = (i / 5) * 180 + 30;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), 420, 300, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL, values);
    const std::string title = "Document " + std::to_string(i + 1);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netName, utf8, 8,
                        static_cast<std::uint32_t>(title.size()), title.data());
    const char wmClass[] = "documents\0Documents";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        sizeof wmClass, wmClass);
    std::uint32_t hints[18] = {};  // USPosition, USSize: openbox keeps the place asked for
    hints[0] = 1 | 2;
    hints[1] = static_cast<std::uint32_t>(x);
    hints[2] = static_cast<std::uint32_t>(y);
    hints[3] = 420;
    hints[4] = 300;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    xcb_map_window(c, window);
  }
  xcb_flush(c);
  std::uint8_t generation = 0;
  while (::read(commands, &generation, 1) == 1) {
    for (int i = 0; i < kWindows; ++i) {
      const std::uint32_t values[] = {windowColour(i, generation)};
      xcb_change_window_attributes(c, windows[static_cast<std::size_t>(i)], XCB_CW_BACK_PIXEL,
                                   values);
      xcb_clear_area(c, 0, windows[static_cast<std::size_t>(i)], 0, 0, 0, 0);
    }
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  }
  std::_Exit(0);
}

struct Desktop {
  pid_t xvfb = -1;
  pid_t openbox = -1;
  pid_t windows = -1;
  int commands = -1;  // the windows' colour sets
  int generation = 0;
  xcb_connection_t* c = nullptr;
  xcb_window_t root = 0;
  std::string problem;

  Desktop() {
    xvfb = startXvfb();
    if (xvfb < 0) {
      problem = "Xvfb did not start";
      return;
    }
    ::unsetenv("WAYLAND_DISPLAY");
    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
      problem = "no connection to Xvfb";
      return;
    }
    root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    openbox = spawnQuiet({"openbox", "--sm-disable"});
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    if (!waitFor([&] { return !cardinals(c, root, check, XCB_ATOM_WINDOW).empty(); })) {
      problem = "openbox did not start";
      return;
    }
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
      problem = "no pipe";
      return;
    }
    if (!managesNewWindows()) {
      problem = "openbox manages no window";
      return;
    }
    windows = startWindowsClient(pipeEnds[0]);
    ::close(pipeEnds[0]);
    commands = pipeEnds[1];
    const xcb_atom_t list = atom(c, "_NET_CLIENT_LIST");
    if (!waitFor([&] { return cardinals(c, root, list, XCB_ATOM_WINDOW).size() >= kWindows; })) {
      problem = "openbox manages " +
                std::to_string(cardinals(c, root, list, XCB_ATOM_WINDOW).size()) + " windows";
      return;
    }
    // The pointer rests on the desktop, away from where the picker opens.
    xcb_warp_pointer(c, XCB_NONE, root, 0, 0, 0, 0, 2, 2);
    xcb_flush(c);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // frames drawn, all settled
  }

  ~Desktop() {
    if (commands >= 0) ::close(commands);
    stopChild(windows);
    stopChild(openbox);
    if (c) xcb_disconnect(c);
    stopChild(xvfb);
  }

  // openbox names itself before it takes over the root: a window mapped in between stays
  // unmanaged. A window of our own is mapped until openbox manages one.
  bool managesNewWindows() {
    const xcb_atom_t list = atom(c, "_NET_CLIENT_LIST");
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    bool managed = false;
    for (int attempt = 0; attempt < 20 && !managed; ++attempt) {
      xcb_map_window(c, probe);
      xcb_flush(c);
      const auto until = Clock::now() + std::chrono::milliseconds(250);
      while (!managed && Clock::now() < until) {
        const auto clients = cardinals(c, root, list, XCB_ATOM_WINDOW);
        managed = std::find(clients.begin(), clients.end(), probe) != clients.end();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      if (!managed) xcb_unmap_window(c, probe);
    }
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    return managed;
  }

  // The windows take the other colour set, so that nothing of the last show counts for the next.
  void repaintWindows() {
    ++generation;
    const auto byte = static_cast<std::uint8_t>(generation);
    if (::write(commands, &byte, 1) != 1) problem = "the windows' client is gone";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }

  template <typename Done>
  static bool waitFor(Done done) {
    const auto deadline = Clock::now() + kLimit;
    while (Clock::now() < deadline) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  // The picker's client window, once openbox manages it (each request pipelined, so that
  // watching costs the server little).
  xcb_window_t findPicker() {
    const xcb_atom_t list = atom(c, "_NET_CLIENT_LIST");
    const std::vector<std::uint32_t> clients = cardinals(c, root, list, XCB_ATOM_WINDOW);
    std::vector<xcb_get_property_cookie_t> cookies;
    for (const std::uint32_t window : clients) {
      cookies.push_back(xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 16));
    }
    xcb_window_t found = 0;
    for (std::size_t i = 0; i < clients.size(); ++i) {
      auto* klass = xcb_get_property_reply(c, cookies[i], nullptr);
      if (klass && xcb_get_property_value_length(klass) >= 12 &&
          std::memcmp(xcb_get_property_value(klass), "share-select", 12) == 0) {
        found = clients[i];
      }
      std::free(klass);
    }
    return found;
  }

  // Where `window` is on the root when it is viewable.
  std::optional<QPoint> originOf(xcb_window_t window) {
    const auto attributesCookie = xcb_get_window_attributes(c, window);
    const auto originCookie = xcb_translate_coordinates(c, window, root, 0, 0);
    auto* attributes = xcb_get_window_attributes_reply(c, attributesCookie, nullptr);
    auto* origin = xcb_translate_coordinates_reply(c, originCookie, nullptr);
    std::optional<QPoint> result;
    if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && origin) {
      result = QPoint(origin->dst_x, origin->dst_y);
    }
    std::free(attributes);
    std::free(origin);
    return result;
  }

  // The root's pixels at `points` (what the screen shows: no compositing manager runs).
  std::vector<std::uint32_t> pixels(const std::vector<QPoint>& points) {
    std::vector<xcb_get_image_cookie_t> cookies;
    for (const QPoint& p : points) {
      cookies.push_back(xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root,
                                      static_cast<std::int16_t>(p.x()),
                                      static_cast<std::int16_t>(p.y()), 1, 1, ~0u));
    }
    std::vector<std::uint32_t> values;
    for (const auto cookie : cookies) {
      auto* reply = xcb_get_image_reply(c, cookie, nullptr);
      std::uint32_t value = 0;
      if (reply && xcb_get_image_data_length(reply) >= 4) {
        std::memcpy(&value, xcb_get_image_data(reply), 4);
      }
      values.push_back(value & 0xFFFFFF);
      std::free(reply);
    }
    return values;
  }
};

Desktop* desktop = nullptr;

// ---- the port: the main client's side ----

// Sends one request on the companion's port and waits for its reply; false on any failure.
bool send(const std::filesystem::path& runtime, const std::string& text) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = (runtime / "com.halvex.subappRel").string();
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  // HMP1 frame, little-endian: magic, message id, length, bytes.
  std::string frame(12, '\0');
  const std::uint32_t header[] = {0x484D5031u, 1u, static_cast<std::uint32_t>(text.size())};
  std::memcpy(frame.data(), header, sizeof header);
  frame += text;
  ok = ok && ::write(fd, frame.data(), frame.size()) == static_cast<ssize_t>(frame.size());
  std::uint32_t length = 0;
  ok = ok && ::read(fd, &length, 4) == 4;
  std::string reply(length, '\0');
  std::size_t got = 0;
  while (ok && got < length) {
    const ssize_t n = ::read(fd, reply.data() + got, length - got);
    ok = n > 0;
    got += ok ? static_cast<std::size_t>(n) : 0;
  }
  ::close(fd);
  return ok;
}

const char* const kShow = R"({"ActionTarget": 4, "ActionType": 10})";
const char* const kHide = R"({"ActionTarget": 4, "ActionType": 11})";
const char* const kSources =
    R"({"ActionTarget": 4, "ActionType": 13, "ActionKey": 218, "ActionValue": [false, false]})";

// ---- one show, watched on the root ----

struct ShowTimes {
  double gridMs = -1;
  double picturesMs = -1;
  std::string missing;  // a show that timed out: the cells whose card or picture never came
};

bool isCard(std::uint32_t rgb) {
  // White, or the selection (0xB5E2FE) and hover (the same at half alpha over white) borders.
  return rgb == 0xFFFFFF || rgb == 0xB5E2FE || (rgb & 0xF0F0F0) == 0xD0F0F0;
}

bool isWindowColour(std::uint32_t rgb, int generation) {
  for (int i = 0; i < kWindows; ++i) {
    if (windowColour(i, generation) == rgb) return true;
  }
  return false;
}

ShowTimes timeOneShow(const std::filesystem::path& runtime) {
  const int now = desktop->generation;
  const int before = now + 1;  // the other set: what a picture of the last show shows
  ShowTimes times;
  const auto start = Clock::now();
  // The main client sends both, each waiting for its reply; the screen is watched meanwhile.
  bool sent = false;
  std::thread sender([&] { sent = send(runtime, kShow) && send(runtime, kSources); });

  // Cells whose top row is in the scroll view's 480 pixels.
  std::vector<int> visible;
  for (int i = 0; i < kFirstWindowCell + kWindows; ++i) {
    if (share_select_grid::cellFrame(static_cast<std::size_t>(i)).top() + 60 <
        HXShareSelectWindow::kScrollHeight) {
      visible.push_back(i);
    }
  }
  // The display's picture is read at its edges: the middle of the screen is the picker itself.
  const std::array<QPointF, 6> displayPoints = {QPointF(0.08, 0.08), QPointF(0.5, 0.08),
                                                QPointF(0.92, 0.08), QPointF(0.08, 0.92),
                                                QPointF(0.5, 0.92),  QPointF(0.92, 0.92)};
  xcb_window_t picker = 0;
  while (Clock::now() - start < kLimit && times.picturesMs < 0) {
    if (!picker) picker = desktop->findPicker();
    const auto origin = picker ? desktop->originOf(picker) : std::nullopt;
    if (!origin) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    // Per cell: a point on its card, then points of its picture.
    std::vector<QPoint> points;
    for (const int i : visible) {
      const QRect cell = share_select_grid::cellFrame(static_cast<std::size_t>(i))
                             .translated(*origin + QPoint(0, HXShareSelectWindow::kTitleHeight));
      points.push_back(cell.topLeft() + QPoint(4, 4));
      if (i == 0) {
        // The picture inside the cell's frames, fitted to the width (a 16:10 screen).
        const QRect area = cell.adjusted(12, 12, -12, -12);
        const int height = area.width() * 10 / 16;
        const QRect picture(area.left(), area.center().y() - height / 2, area.width(), height);
        for (const QPointF& at : displayPoints) {
          points.push_back(picture.topLeft() + QPoint(static_cast<int>(picture.width() * at.x()),
                                                      static_cast<int>(picture.height() * at.y())));
        }
      } else {
        points.push_back(cell.center());
      }
    }
    const std::vector<std::uint32_t> seen = desktop->pixels(points);
    bool grid = true;      // every card of the new grid is on screen
    bool pictures = true;  // and every picture of this show
    std::string missing;
    const auto note = [&missing](int cell, std::uint32_t card, std::uint32_t picture) {
      char text[48];
      std::snprintf(text, sizeof text, " cell %d card %06x picture %06x;", cell, card, picture);
      missing += text;
    };
    std::size_t at = 0;
    for (const int i : visible) {
      const std::uint32_t card = seen[at++];
      const bool cardShown = isCard(card);
      grid = grid && cardShown;
      if (i == 0) {
        int current = 0;
        bool stale = false;
        for (std::size_t k = 0; k < displayPoints.size(); ++k) {
          const std::uint32_t rgb = seen[at++];
          current += isWindowColour(rgb, now) ? 1 : 0;
          stale = stale || isWindowColour(rgb, before);
        }
        grid = grid && !stale;
        pictures = pictures && current >= 2;
        if (!cardShown || stale || current < 2) note(i, card, seen[at - 1]);
      } else {
        const std::uint32_t middle = seen[at++];
        if (i < kFirstWindowCell) {
          if (!cardShown) note(i, card, middle);
          continue;
        }
        const bool stale = isWindowColour(middle, before);
        const bool current = isWindowColour(middle, now);
        grid = grid && !stale;
        pictures = pictures && current;
        if (!cardShown || stale || !current) note(i, card, middle);
      }
    }
    times.missing = std::move(missing);
    if (grid && times.gridMs < 0) times.gridMs = millisecondsSince(start);
    if (grid && pictures) times.picturesMs = millisecondsSince(start);
  }
  sender.join();
  if (!sent) times.missing = "a message was not answered";
  if (!picker) times.missing = "the picker was never managed";
  return times;
}

void report(benchmark::State& state, std::vector<double> pictures) {
  if (pictures.empty()) return;
  std::sort(pictures.begin(), pictures.end());
  state.counters["pictures_ms"] = pictures[pictures.size() / 2];
  state.counters["pictures_max_ms"] = pictures.back();
}

bool haveDesktop(benchmark::State& state) {
  if (!desktop || !desktop->problem.empty()) {
    state.SkipWithError(desktop ? desktop->problem.c_str() : "no desktop");
    return false;
  }
  return true;
}

// Runs `oneShow` once per iteration: it times one show (skipping the state with the reason when it
// cannot) and returns its times, or nothing when it skipped. The iteration's time is the grid's.
template <typename OneShow>
void timeShows(benchmark::State& state, OneShow oneShow) {
  std::vector<double> pictures;
  double worstGrid = 0;
  for (auto _ : state) {
    const std::optional<ShowTimes> times = oneShow();
    if (!times) return;
    state.SetIterationTime(times->gridMs / 1000);
    worstGrid = std::max(worstGrid, times->gridMs);
    pictures.push_back(times->picturesMs);
  }
  state.counters["grid_max_ms"] = worstGrid;
  report(state, pictures);
}

// The times of a show that completed, else nothing, with what the screen lacked after 5 s on the
// standard error.
std::optional<ShowTimes> complete(ShowTimes times) {
  if (times.picturesMs >= 0) return times;
  std::fprintf(stderr, "show not complete after %lld s (grid %s):%s\n",
               static_cast<long long>(kLimit.count()), times.gridMs >= 0 ? "shown" : "not shown",
               times.missing.c_str());
  return std::nullopt;
}

std::optional<ShowTimes> timedOrSkipped(benchmark::State& state,
                                        const std::filesystem::path& runtime) {
  auto times = complete(timeOneShow(runtime));
  if (!times) state.SkipWithError("the grid or a picture never appeared");
  return times;
}

void BM_FirstShow(benchmark::State& state) {
  if (!haveDesktop(state)) return;
  timeShows(state, [&]() -> std::optional<ShowTimes> {
    bench::ChildProcess companion(bench::buildPath("src/halvex-subapp"), {});
    if (!companion.waitUntilListening(std::chrono::seconds(10))) {
      state.SkipWithError("halvex-subapp did not start listening");
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    return timedOrSkipped(state, companion.runtimeFolder());
  });
}
BENCHMARK(BM_FirstShow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LaterShow(benchmark::State& state) {
  if (!haveDesktop(state)) return;
  bench::ChildProcess companion(bench::buildPath("src/halvex-subapp"), {});
  if (!companion.waitUntilListening(std::chrono::seconds(10)) ||
      !complete(timeOneShow(companion.runtimeFolder()))) {
    state.SkipWithError("halvex-subapp did not show the picker");
    return;
  }
  timeShows(state, [&] {
    send(companion.runtimeFolder(), kHide);
    desktop->repaintWindows();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    return timedOrSkipped(state, companion.runtimeFolder());
  });
}
BENCHMARK(BM_LaterShow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Every child (Xvfb, openbox, the windows, the program) is forked before anything else runs.
  Desktop made;
  desktop = &made;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  desktop = nullptr;
  return 0;
}
