// The share-source picker against 20 real windows of another X client (run under Xvfb, e.g.
// `xvfb-run -a -s "-screen 0 1440x900x24" build/bench/share_select_bench`):
// - Lists: enumerate displays and windows and build the source lists;
// - Pictures: the 20 window pictures on four worker connections, redirected, scaled to thumbnails;
// - PlainGetImage: the baseline, one xcb_get_image of each of the same windows on one connection;
// - ShowToGrid: from the show and sources messages to the grid on screen, and on until every
//   picture is in its cell.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QElapsedTimer>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "platform/sources/share_sources.h"
#include "share_select/hx_share_select_cell_view.h"
#include "share_select/hx_share_select_window_controller.h"
#include "share_select/share_select_grid_view.h"
#include "share_select/source_list_builder.h"
#include "share_select/source_picture_loader.h"
#include "shell/message/json_value.h"

namespace {

// Twenty overlapping windows, all inside a 1440 x 900 screen (a plain read of a window that
// reaches past the screen fails).
constexpr int kWindows = 20;
constexpr std::uint16_t kWidth = 400;
constexpr std::uint16_t kHeight = 300;

struct WindowsChild {
  pid_t pid = -1;
  std::vector<xcb_window_t> windows;
};

// Another process owns the windows, as another application would (the picker skips its own).
WindowsChild& windowsChild() {
  static WindowsChild child = [] {
    WindowsChild made;
    int ids[2];
    if (::pipe(ids) != 0) return made;
    made.pid = ::fork();
    if (made.pid == 0) {
      ::close(ids[0]);
      xcb_connection_t* c = xcb_connect(nullptr, nullptr);
      if (xcb_connection_has_error(c)) std::_Exit(1);
      xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
      for (int i = 0; i < kWindows; ++i) {
        const xcb_window_t window = xcb_generate_id(c);
        const std::uint32_t colour[] = {0x102030u * static_cast<std::uint32_t>(i + 1)};
        xcb_create_window(
            c, XCB_COPY_FROM_PARENT, window, screen->root, static_cast<std::int16_t>((i % 5) * 250),
            static_cast<std::int16_t>((i / 5) * 200), kWidth, kHeight, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, colour);
        const std::string title = "Window " + std::to_string(i);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(title.size()), title.data());
        xcb_map_window(c, window);
        if (::write(ids[1], &window, sizeof window) != sizeof window) std::_Exit(1);
      }
      xcb_flush(c);
      ::pause();
      std::_Exit(0);
    }
    ::close(ids[1]);
    for (int i = 0; i < kWindows; ++i) {
      xcb_window_t window = 0;
      if (::read(ids[0], &window, sizeof window) != sizeof window) break;
      made.windows.push_back(window);
    }
    ::close(ids[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // let the server map them
    return made;
  }();
  return child;
}

bool haveX(benchmark::State& state) {
  if (!std::getenv("DISPLAY") || windowsChild().windows.size() != kWindows) {
    state.SkipWithError("needs an X server (run under xvfb-run)");
    return false;
  }
  return true;
}

void BM_Lists(benchmark::State& state) {
  if (!haveX(state)) return;
  auto sources = halvex::platform::makeShareSourceProvider();
  SourceListInputs inputs;
  inputs.contentEnable = inputs.whiteboardEnable = true;
  std::size_t cells = 0;
  for (auto _ : state) {
    const auto lists = buildSourceLists(inputs, sources->displays(), sources->windows());
    cells = lists.cells.size();
    benchmark::DoNotOptimize(cells);
  }
  state.counters["cells"] = static_cast<double>(cells);
}
BENCHMARK(BM_Lists)->Unit(benchmark::kMillisecond);

void BM_Pictures(benchmark::State& state) {
  if (!haveX(state)) return;
  auto sources = halvex::platform::makeShareSourceProvider();
  sources->holdRedirection();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto& windows = windowsChild().windows;
  for (auto _ : state) {
    std::atomic<int> next{0};
    std::atomic<int> pictures{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
      workers.emplace_back([&] {
        for (int i = next++; i < kWindows; i = next++) {
          auto p = sources->windowPicture(windows[i], SourcePictureLoader::kPictureSize,
                                          SourcePictureLoader::kIconSize);
          if (!p.picture.isNull()) ++pictures;
        }
      });
    }
    for (auto& w : workers) w.join();
    state.counters["pictures"] = pictures.load();
  }
  sources->releaseRedirection();
}
BENCHMARK(BM_Pictures)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainGetImage(benchmark::State& state) {
  if (!haveX(state)) return;
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  const auto& windows = windowsChild().windows;
  for (auto _ : state) {
    int pictures = 0;
    for (xcb_window_t window : windows) {
      auto* reply = xcb_get_image_reply(
          c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, kWidth, kHeight, ~0u),
          nullptr);
      if (reply) ++pictures;
      std::free(reply);
    }
    state.counters["pictures"] = pictures;
  }
  xcb_disconnect(c);
}
BENCHMARK(BM_PlainGetImage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShowToGrid(benchmark::State& state) {
  if (!haveX(state) || !qApp) {
    state.SkipWithError("needs an X server");
    return;
  }
  ShareSelectServices services;
  services.sources = halvex::platform::makeShareSourceProvider();
  services.screenCapture = [] { return nullptr; };
  services.sendMessageToMainApp = [](const JsonValue&) {};
  services.sendJsonWithId33 = [](const JsonValue&) {};
  services.canRecordScreen = [] { return true; };
  HXShareSelectWindowController controller(std::move(services));
  const JsonValue sourcesMessage = {
      {"ActionTarget", 4}, {"ActionType", 13}, {"ActionKey", 218}, {"ActionValue", {false, false}}};
  double allPictures = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    controller.showShareSelect();
    controller.recieveMessage(sourcesMessage);
    QApplication::processEvents();  // the grid is painted
    const double grid = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    const auto pending = [&] {
      for (auto* cell : controller.gridView()->cells()) {
        if (cell->model()->shareType != HXShareTypeWhiteboard &&
            cell->model()->shareType != HXShareTypePartialDisplay && cell->cellImage().isNull()) {
          return true;
        }
      }
      return false;
    };
    while (pending() && timer.elapsed() < 5000)
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    allPictures = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    state.SetIterationTime(grid / 1000);
    controller.hideShareSelect();
    QApplication::processEvents();
  }
  state.counters["all_pictures_ms"] = allPictures;
  state.counters["cells"] = static_cast<double>(controller.gridView()->cells().size());
}
BENCHMARK(BM_ShowToGrid)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  std::unique_ptr<QApplication> app;
  // The windows' process is forked before Qt starts any thread.
  if (std::getenv("DISPLAY")) windowsChild();
  if (std::getenv("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    app = std::make_unique<QApplication>(argc, argv);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (windowsChild().pid > 0) {
    ::kill(windowsChild().pid, SIGTERM);
    ::waitpid(windowsChild().pid, nullptr, 0);
  }
  return 0;
}
