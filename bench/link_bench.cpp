// Round trip of a typical request from the main client: send, route to a window controller,
// reply, as users feel it (the main client waits on every message). The companion runs in a child
// process with the real link on the program's event dispatcher; the client side is a RemotePort
// on the same dispatcher. The baseline is a raw AF_UNIX ping-pong of the same bytes (request frame
// out, reply frame of the same size back) against a child that does nothing else.
//
// Cases: the link with no system log daemon, and the link with a log reader listening on a
// private /dev/log (as on every desktop, where each routed message is written to the system log).
// Two more show where the link's time goes: the raw ping-pong with both sides waiting the way an
// event loop waits (a ppoll over the socket and the other descriptors a dispatcher watches, then a
// non-blocking read), which on a virtual machine costs noticeably more than a read that blocks;
// and the companion's own handling of the request, in process, without sockets.
// Every child is forked before this process creates any Qt object. Prints the raw round trip,
// each case's round trip and its ratio to raw.

#include <benchmark/benchmark.h>
#include <poll.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/ipc/message_port.h"
#include "platform/process/linux_process_service.h"
#include "shell/link/app_communication_manager.h"
#include "shell/link/link_constants.h"
#include "shell/message/json_value.h"
#include "support/raw_server.h"

using namespace halvex;

namespace {

// The microphone state the main client sends to the floating video window.
const std::string kRequest =
    R"({"ActionTarget":5,"ActionType":13,"ActionKey":209,"ActionValue":[false,false,true,true],"isOnBangsScreen":false})";
const std::string kReply = "i have receive:" + kRequest;

std::filesystem::path gFolder;
int gRawFd = -1;
int gPolledFd = -1;
std::map<std::string, std::shared_ptr<platform::RemotePort>> gCompanions;
std::map<std::string, double> gNanos;
AppCommunicationManager* gInProcessLink = nullptr;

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

// The request frame: the port's header (magic, message id, length), then the request.
bool sendRequestFrame(int fd, int flags) {
  std::uint32_t header[3] = {0x484D5031u, 1u, std::uint32_t(kRequest.size())};
  iovec parts[2] = {{header, sizeof header}, {const_cast<char*>(kRequest.data()), kRequest.size()}};
  msghdr message{};
  message.msg_iov = parts;
  message.msg_iovlen = 2;
  return ::sendmsg(fd, &message, flags | MSG_NOSIGNAL) >= 0;
}

// The reply frame: its length, then a reply as long as the link's.
bool sendReplyFrame(int fd, int flags) {
  std::uint32_t length = std::uint32_t(kReply.size());
  iovec parts[2] = {{&length, sizeof length}, {const_cast<char*>(kReply.data()), kReply.size()}};
  msghdr message{};
  message.msg_iov = parts;
  message.msg_iovlen = 2;
  return ::sendmsg(fd, &message, flags | MSG_NOSIGNAL) >= 0;
}

// Child: reads request frames, answers each with a reply frame as long as the link's reply.
[[noreturn]] void rawServer(int fd) {
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  std::string payload;
  for (;;) {
    std::uint32_t header[3];
    if (!readExactly(fd, reinterpret_cast<char*>(header), sizeof header)) ::_exit(0);
    payload.resize(header[2]);
    if (!readExactly(fd, payload.data(), payload.size())) ::_exit(0);
    if (!sendReplyFrame(fd, 0)) ::_exit(1);
  }
}

// Waits as an event dispatcher does: ppoll over `fd` and idle descriptors of the same kinds a
// dispatcher watches, with a timer's timeout.
void waitAsEventLoop(int fd, int wakeUp, int listener) {
  pollfd watched[3] = {{wakeUp, POLLIN, 0}, {fd, POLLIN, 0}, {listener, POLLIN, 0}};
  const timespec timeout{17, 0};
  ::ppoll(watched, listener >= 0 ? 3 : 2, &timeout, nullptr);
}

// Idle descriptors for waitAsEventLoop(): an eventfd and, for the server, a listening socket.
struct IdleDescriptors {
  int wakeUp = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  int listener = -1;
};

int idleListener() {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;  // an autobound abstract name
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(sa_family_t)) != 0 ||
      ::listen(fd, 4) != 0)
    return -1;
  return fd;
}

// Reads one whole frame of `headerBytes` whose last 4 header bytes hold the payload's length,
// waiting as an event loop between reads; the first read takes what has arrived, up to 4 KiB.
bool readFrameAsEventLoop(int fd, const IdleDescriptors& idle, std::size_t headerBytes,
                          std::string& frame) {
  frame.resize(4096);
  std::size_t got = 0;
  for (;;) {
    waitAsEventLoop(fd, idle.wakeUp, idle.listener);
    const ssize_t n = ::recv(fd, frame.data() + got, frame.size() - got, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return false;
    if (n > 0) got += std::size_t(n);
    if (got < headerBytes) continue;
    std::uint32_t length = 0;
    std::memcpy(&length, frame.data() + headerBytes - 4, 4);
    if (headerBytes + length > frame.size()) return false;
    if (got >= headerBytes + length) return true;
  }
}

// Child: the raw server, waiting as an event loop.
[[noreturn]] void eventLoopServer(int fd) {
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  IdleDescriptors idle;
  idle.listener = idleListener();
  std::string frame;
  for (;;) {
    if (!readFrameAsEventLoop(fd, idle, 12, frame)) ::_exit(0);
    if (!sendReplyFrame(fd, MSG_DONTWAIT)) ::_exit(1);
  }
}

// Child: a system log daemon's reader: takes every datagram and drops it.
[[noreturn]] void logReader(int socketFd) {
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  char line[8192];
  for (;;) {
    if (::recv(socketFd, line, sizeof line, 0) < 0 && errno != EINTR) ::_exit(0);
  }
}

// In a mount namespace of its own, /dev is a fresh tmpfs holding the usual devices and `log`,
// the socket a log reader listens on. False when the system does not allow it.
bool privateDevLog(const std::filesystem::path& logSocket) {
  if (::unshare(CLONE_NEWNS) != 0) return false;
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  const std::string original = (gFolder / "dev-original").string();
  ::mkdir(original.c_str(), 0700);
  if (::mount("/dev", original.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) return false;
  if (::mount("tmpfs", "/dev", "tmpfs", 0, "mode=0755") != 0) return false;
  for (const char* device : {"null", "zero", "urandom", "random"}) {
    const std::string target = std::string("/dev/") + device;
    std::ofstream(target).flush();
    ::mount((original + "/" + device).c_str(), target.c_str(), nullptr, MS_BIND, nullptr);
  }
  std::ofstream("/dev/log").flush();
  return ::mount(logSocket.c_str(), "/dev/log", nullptr, MS_BIND, nullptr) == 0;
}

// Child: the companion's link with its real ports in `folder`, routing to an idle floating video
// window. Ends with the parent.
[[noreturn]] void linkServer(const std::filesystem::path& folder, int ready) {
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  int argc = 1;
  char name[] = "link-bench-companion";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  LinkServices services;
  services.ports = platform::makeUnixMessagePortService(folder);
  services.processes = std::make_unique<platform::LinuxProcessService>();
  services.targets.makeLittleWindow = [] { return std::make_unique<IdleLittleWindow>(); };
  auto link = std::make_unique<AppCommunicationManager>(std::move(services));
  if (link->startListenning() != AppCommunicationManager::ListenResult::Listening) ::_exit(1);
  (void)!::write(ready, "r", 1);
  app.exec();
  ::_exit(0);
}

struct Child {
  pid_t pid = -1;
};

// Forks a companion listening in `folder`; `before` runs in the child first (false: give up).
Child forkCompanion(const std::filesystem::path& folder,
                    bool (*before)(const std::filesystem::path&),
                    const std::filesystem::path& argument) {
  std::filesystem::create_directory(folder);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  int ready[2];
  if (::pipe(ready) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    if (before && !before(argument)) ::_exit(2);
    linkServer(folder, ready[1]);
  }
  ::close(ready[1]);
  char byte = 0;
  const bool started = ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  if (!started) {
    ::waitpid(pid, nullptr, 0);
    return {};
  }
  return {pid};
}

void BM_RawSocketRoundTrip(benchmark::State& state) {
  std::string reply;
  for (auto _ : state) {
    if (!sendRequestFrame(gRawFd, 0)) return state.SkipWithError("write");
    std::uint32_t length = 0;
    if (!readExactly(gRawFd, reinterpret_cast<char*>(&length), sizeof length))
      return state.SkipWithError("read");
    reply.resize(length);
    if (!readExactly(gRawFd, reply.data(), length)) return state.SkipWithError("read");
  }
}

void BM_EventLoopSocketRoundTrip(benchmark::State& state) {
  IdleDescriptors idle;
  std::string reply;
  for (auto _ : state) {
    if (!sendRequestFrame(gPolledFd, MSG_DONTWAIT)) return state.SkipWithError("write");
    if (!readFrameAsEventLoop(gPolledFd, idle, 4, reply)) return state.SkipWithError("read");
  }
  ::close(idle.wakeUp);
}

void linkRoundTrip(benchmark::State& state, const std::string& which) {
  const auto found = gCompanions.find(which);
  if (found == gCompanions.end() || !found->second)
    return state.SkipWithError("companion not running");
  for (auto _ : state) {
    const platform::SendOutcome outcome =
        found->second->send(1, kRequest, std::chrono::seconds(1), std::chrono::seconds(5));
    if (outcome.status != platform::SendStatus::Success || outcome.reply != kReply)
      return state.SkipWithError("send failed");
  }
}

// The companion's own work for the request, without the sockets and the dispatcher: decoding,
// routing, logging and the reply's text, in this process (no log daemon).
void BM_CompanionHandlesRequestInProcess(benchmark::State& state) {
  for (auto _ : state) {
    const std::string reply = gInProcessLink->onRecvMessageCallBack(1, kRequest);
    if (reply != kReply) return state.SkipWithError("unexpected reply");
  }
}

void BM_LinkRoundTrip(benchmark::State& state) { linkRoundTrip(state, "quiet"); }
void BM_LinkRoundTripWithLogReader(benchmark::State& state) { linkRoundTrip(state, "log"); }

BENCHMARK(BM_RawSocketRoundTrip)->UseRealTime();
BENCHMARK(BM_EventLoopSocketRoundTrip)->UseRealTime();
BENCHMARK(BM_LinkRoundTrip)->UseRealTime();
BENCHMARK(BM_LinkRoundTripWithLogReader)->UseRealTime();
BENCHMARK(BM_CompanionHandlesRequestInProcess);

class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions, the median of each case stands for it.
    for (const Run& run : runs) {
      std::string name = run.benchmark_name();
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name != "median") continue;
        name = name.substr(0, name.size() - std::string_view("_median").size());
      }
      gNanos[name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  char folder[] = "/tmp/halvex-link-bench-XXXXXX";
  if (!::mkdtemp(folder)) return 1;
  gFolder = folder;
  // The event dispatcher halvex-subapp uses (see its main), in every process of the benchmark.
  if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
  qunsetenv("HALVEX_LOG_STDERR");

  const pid_t rawChild = bench::forkRawServer(rawServer, gRawFd);
  const pid_t polledChild = bench::forkRawServer(eventLoopServer, gPolledFd);
  if (rawChild < 0 || polledChild < 0) return 1;

  // Without a log daemon (this process's /dev/log, usually absent in a container).
  const Child quiet = forkCompanion(gFolder / "quiet", nullptr, {});

  // With a reader on a private /dev/log.
  const std::filesystem::path logSocket = gFolder / "log";
  const int logFd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, logSocket.c_str(), sizeof address.sun_path - 1);
  pid_t readerChild = -1;
  if (::bind(logFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    ::chmod(logSocket.c_str(), 0666);
    readerChild = ::fork();
    if (readerChild == 0) logReader(logFd);
  }
  ::close(logFd);
  const Child logged =
      readerChild > 0 ? forkCompanion(gFolder / "log-reader", privateDevLog, logSocket) : Child{};
  if (logged.pid < 0)
    std::fprintf(stderr, "no private /dev/log here (needs a mount namespace): case skipped\n");

  {
    QCoreApplication app(argc, argv);
    auto ports = platform::makeUnixMessagePortService(gFolder / "quiet");
    if (quiet.pid > 0) gCompanions["quiet"] = ports->connectRemote(link::kLocalPortName);
    auto logPorts = platform::makeUnixMessagePortService(gFolder / "log-reader");
    if (logged.pid > 0) gCompanions["log"] = logPorts->connectRemote(link::kLocalPortName);
    LinkServices services;
    services.ports = platform::makeUnixMessagePortService(gFolder / "in-process");
    services.processes = std::make_unique<platform::LinuxProcessService>();
    services.targets.makeLittleWindow = [] { return std::make_unique<IdleLittleWindow>(); };
    AppCommunicationManager inProcessLink(std::move(services));
    gInProcessLink = &inProcessLink;

    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    gCompanions.clear();
    gInProcessLink = nullptr;
  }

  const double raw = gNanos["BM_RawSocketRoundTrip/real_time"];
  if (raw > 0) {
    std::printf("\nround trip                          us   ratio to raw\n");
    std::printf("raw AF_UNIX ping-pong        %8.2f\n", raw / 1000);
    for (const auto& [name, label] :
         {std::pair{"BM_EventLoopSocketRoundTrip/real_time", "raw, waiting as event loops"},
          std::pair{"BM_LinkRoundTrip/real_time", "link, no log daemon"},
          std::pair{"BM_LinkRoundTripWithLogReader/real_time", "link, log reader listening"}}) {
      const auto found = gNanos.find(name);
      if (found == gNanos.end() || found->second <= 0) continue;
      std::printf("%-28s %8.2f   %5.2f\n", label, found->second / 1000, found->second / raw);
    }
    std::printf("companion's own handling   %8.2f   (in process, no sockets)\n",
                gNanos["BM_CompanionHandlesRequestInProcess"] / 1000);
  }

  // Every child holds the others' pipe ends too (they were forked one after another): end them
  // by their ids rather than by closing pipes.
  ::close(gRawFd);
  ::close(gPolledFd);
  for (const pid_t child : {rawChild, polledChild, quiet.pid, logged.pid, readerChild}) {
    if (child <= 0) continue;
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
  }
  std::filesystem::remove_all(gFolder);
  return 0;
}
