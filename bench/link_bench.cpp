// Round trip of a typical request from the main client: send, route to a window controller,
// reply. The companion runs in a child process with the real link; the baseline is a raw AF_UNIX
// ping-pong of the same bytes (request frame out, reply frame of the same size back) against a
// child that does nothing else. Prints both and their ratio.

#include "platform/ipc/message_port.h"
#include "platform/process/linux_process_service.h"
#include "shell/link/app_communication_manager.h"
#include "shell/link/link_constants.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

using namespace halvex;

namespace {

// The microphone state the main client sends to the floating video window.
const std::string kRequest =
    R"({"ActionTarget":5,"ActionType":13,"ActionKey":209,"ActionValue":[false,false,true,true],"isOnBangsScreen":false})";
const std::string kReply = "i have receive:" + kRequest;

std::filesystem::path gFolder;
double gRawNanos = 0;
double gLinkNanos = 0;

class IdleLittleWindow final : public LittleWindowTarget {
 public:
  void show() override {}
  void hide() override {}
  void recieveMessage(const JsonValue& message) override { benchmark::DoNotOptimize(&message); }
  std::string description() const override { return {}; }
};

bool readExactly(int fd, char* out, std::size_t count) {
  for (std::size_t got = 0; got < count;) {
    const ssize_t n = ::read(fd, out + got, count - got);
    if (n <= 0) return false;
    got += std::size_t(n);
  }
  return true;
}

// Child: reads request frames, answers each with a reply frame as long as the link's reply.
[[noreturn]] void rawServer(int fd) {
  std::string payload;
  for (;;) {
    std::uint32_t header[3];
    if (!readExactly(fd, reinterpret_cast<char*>(header), sizeof header)) ::_exit(0);
    payload.resize(header[2]);
    if (!readExactly(fd, payload.data(), payload.size())) ::_exit(0);
    std::uint32_t length = std::uint32_t(kReply.size());
    iovec parts[2] = {{&length, sizeof length}, {const_cast<char*>(kReply.data()), kReply.size()}};
    if (::writev(fd, parts, 2) < 0) ::_exit(1);
  }
}

// Child: the companion's link with its real ports, routing to an idle floating video window.
[[noreturn]] void linkServer(int ready, int lifeline) {
  int argc = 1;
  char name[] = "link-bench-companion";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  LinkServices services;
  services.ports = platform::makeUnixMessagePortService(gFolder);
  services.processes = std::make_unique<platform::LinuxProcessService>();
  services.targets.makeLittleWindow = [] { return std::make_unique<IdleLittleWindow>(); };
  AppCommunicationManager link(std::move(services));
  if (link.startListenning() != AppCommunicationManager::ListenResult::Listening) ::_exit(1);
  QSocketNotifier parentGone(lifeline, QSocketNotifier::Read);
  QObject::connect(&parentGone, &QSocketNotifier::activated, &app, [&] { app.quit(); });
  (void)!::write(ready, "r", 1);
  app.exec();
  ::_exit(0);
}

void BM_RawSocketRoundTrip(benchmark::State& state) {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return state.SkipWithError("socketpair");
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    rawServer(fds[1]);
  }
  ::close(fds[1]);
  std::string reply;
  for (auto _ : state) {
    std::uint32_t header[3] = {0x484D5031u, 1u, std::uint32_t(kRequest.size())};
    iovec parts[2] = {{header, sizeof header}, {const_cast<char*>(kRequest.data()), kRequest.size()}};
    if (::writev(fds[0], parts, 2) < 0) return state.SkipWithError("write");
    std::uint32_t length = 0;
    if (!readExactly(fds[0], reinterpret_cast<char*>(&length), sizeof length)) return state.SkipWithError("read");
    reply.resize(length);
    if (!readExactly(fds[0], reply.data(), length)) return state.SkipWithError("read");
  }
  ::close(fds[0]);
  ::waitpid(child, nullptr, 0);
}

void BM_LinkRoundTrip(benchmark::State& state) {
  int ready[2];
  int lifeline[2];
  if (::pipe(ready) != 0 || ::pipe(lifeline) != 0) return state.SkipWithError("pipe");
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    ::close(lifeline[1]);
    linkServer(ready[1], lifeline[0]);
  }
  ::close(ready[1]);
  ::close(lifeline[0]);
  char byte = 0;
  if (::read(ready[0], &byte, 1) != 1) return state.SkipWithError("companion did not start");
  auto ports = platform::makeUnixMessagePortService(gFolder);
  std::shared_ptr<platform::RemotePort> companion = ports->connectRemote(link::kLocalPortName);
  if (!companion) return state.SkipWithError("no companion port");
  for (auto _ : state) {
    const platform::SendOutcome outcome =
        companion->send(1, kRequest, std::chrono::seconds(1), std::chrono::seconds(5));
    if (outcome.status != platform::SendStatus::Success || outcome.reply != kReply)
      return state.SkipWithError("send failed");
  }
  companion.reset();
  ::close(lifeline[1]);
  ::waitpid(child, nullptr, 0);
}

BENCHMARK(BM_RawSocketRoundTrip)->UseRealTime();
BENCHMARK(BM_LinkRoundTrip)->UseRealTime();

// Prints the two round trips side by side after the run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const double nanos = run.GetAdjustedRealTime();
      if (run.benchmark_name().find("Raw") != std::string::npos) gRawNanos = nanos;
      if (run.benchmark_name().find("Link") != std::string::npos) gLinkNanos = nanos;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  char folder[] = "/tmp/halvex-link-bench-XXXXXX";
  if (!::mkdtemp(folder)) return 1;
  gFolder = folder;
  // The event dispatcher halvex-subapp uses (see its main).
  if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (gRawNanos > 0 && gLinkNanos > 0)
    std::printf("raw round trip %.1f us, link round trip %.1f us, ratio %.2f\n", gRawNanos / 1000,
                gLinkNanos / 1000, gLinkNanos / gRawNanos);
  std::filesystem::remove_all(gFolder);
  return 0;
}
