// Round trip of one request and its reply between two processes: a raw AF_UNIX ping-pong of the
// same frames, against RemotePort::send to a LocalPort served by a Qt main loop in a child.
// The port's cost over raw is the nested wait: a Qt event loop turn on each side.

#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "platform/ipc/message_port.h"
#include "platform/ipc/port_frame.h"
#include "support/raw_server.h"

using namespace halvex::platform;

namespace {

constexpr char kPortName[] = "com.halvex.bench";

std::filesystem::path gFolder;
std::shared_ptr<RemotePort> gRemote;
int gRawFd = -1;
std::map<std::string, std::map<long, double>> gNanosPerRoundTrip;  // kind -> size -> ns

bool readExactly(int fd, char* out, std::size_t count) {
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n = ::read(fd, out + got, count - got);
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// Child: answers each request frame with a reply frame of the same bytes, with plain blocking
// reads and writes.
[[noreturn]] void rawEchoServer(int fd) {
  std::string payload;
  for (;;) {
    char header[port_frame::kRequestHeaderBytes];
    if (!readExactly(fd, header, sizeof header)) ::_exit(0);
    const auto parsed = port_frame::parseRequestHeader({header, sizeof header});
    if (!parsed.valid) ::_exit(1);
    payload.resize(parsed.length);
    if (!readExactly(fd, payload.data(), payload.size())) ::_exit(0);
    const auto reply = port_frame::replyHeader(payload.size());
    iovec parts[2] = {{const_cast<char*>(reply.data()), reply.size()},
                      {payload.data(), payload.size()}};
    if (::writev(fd, parts, 2) != static_cast<ssize_t>(reply.size() + payload.size())) ::_exit(1);
  }
}

// Child: a Qt main loop with a LocalPort that answers with the request's bytes. It quits when
// the parent closes `lifeline`.
[[noreturn]] void portEchoServer(int ready, int lifeline) {
  int argc = 1;
  char name[] = "ipc-bench-port";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  auto service = makeUnixMessagePortService(gFolder);
  auto created = service->createLocal(
      kPortName, [](std::int32_t, std::string_view bytes) { return std::string(bytes); });
  if (created.status != CreateStatus::Created) ::_exit(1);
  QSocketNotifier parentGone(lifeline, QSocketNotifier::Read);
  QObject::connect(&parentGone, &QSocketNotifier::activated, &app, [&] { app.quit(); });
  (void)!::write(ready, "r", 1);
  app.exec();
  created.port.reset();
  ::_exit(0);
}

std::string payloadOf(long size) { return std::string(static_cast<std::size_t>(size), 'j'); }

void record(benchmark::State& state, const char* kind, std::chrono::nanoseconds total) {
  if (state.iterations() == 0) return;
  gNanosPerRoundTrip[kind][state.range(0)] =
      static_cast<double>(total.count()) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0) * 2);
}

void BM_RawUnixPingPong(benchmark::State& state) {
  const std::string payload = payloadOf(state.range(0));
  const auto header = port_frame::requestHeader(33, payload.size());
  std::string reply(payload.size(), '\0');
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    iovec parts[2] = {{const_cast<char*>(header.data()), header.size()},
                      {const_cast<char*>(payload.data()), payload.size()}};
    if (::writev(gRawFd, parts, 2) < 0) state.SkipWithError("write failed");
    char replyHeader[port_frame::kReplyHeaderBytes];
    if (!readExactly(gRawFd, replyHeader, sizeof replyHeader) ||
        !readExactly(gRawFd, reply.data(), port_frame::loadU32(replyHeader))) {
      state.SkipWithError("read failed");
      break;
    }
    benchmark::DoNotOptimize(reply.data());
  }
  record(state, "raw", std::chrono::steady_clock::now() - start);
}

void BM_MessagePortSend(benchmark::State& state) {
  const std::string payload = payloadOf(state.range(0));
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const SendOutcome outcome =
        gRemote->send(33, payload, std::chrono::milliseconds(0), std::chrono::seconds(100));
    if (outcome.status != SendStatus::Success || outcome.reply->size() != payload.size()) {
      state.SkipWithError("send failed");
      break;
    }
  }
  record(state, "port", std::chrono::steady_clock::now() - start);
}

BENCHMARK(BM_RawUnixPingPong)->Arg(64)->Arg(512)->Arg(16 << 10);
BENCHMARK(BM_MessagePortSend)->Arg(64)->Arg(512)->Arg(16 << 10);

}  // namespace

int main(int argc, char** argv) {
  char pattern[] = "/tmp/halvex-ipc-bench-XXXXXX";
  if (!::mkdtemp(pattern)) return 1;
  gFolder = pattern;

  // The event dispatcher halvex-subapp uses (see its main), in the server and here.
  if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
  // Both servers are forked before this process starts Qt.
  const pid_t rawChild = bench::forkRawServer(rawEchoServer, gRawFd);
  if (rawChild < 0) return 1;

  int readyPipe[2];
  int lifeline[2];
  if (::pipe(readyPipe) != 0 || ::pipe(lifeline) != 0) return 1;
  const pid_t portChild = ::fork();
  if (portChild == 0) {
    ::close(readyPipe[0]);
    ::close(lifeline[1]);
    portEchoServer(readyPipe[1], lifeline[0]);
  }
  ::close(readyPipe[1]);
  ::close(lifeline[0]);
  char ready = 0;
  if (::read(readyPipe[0], &ready, 1) != 1) {
    std::fprintf(stderr, "port server did not start\n");
    return 1;
  }

  QCoreApplication app(argc, argv);
  auto service = makeUnixMessagePortService(gFolder);
  gRemote = service->connectRemote(kPortName);
  if (!gRemote) {
    std::fprintf(stderr, "cannot connect to the port server\n");
    return 1;
  }

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("\nround trip (ns)     raw       port    port/raw\n");
  for (const auto& [size, raw] : gNanosPerRoundTrip["raw"]) {
    const auto port = gNanosPerRoundTrip["port"].find(size);
    if (port == gNanosPerRoundTrip["port"].end()) continue;
    std::printf("%6ld bytes %10.0f %10.0f %8.2fx\n", size, raw, port->second, port->second / raw);
  }

  gRemote.reset();
  ::close(gRawFd);
  ::close(lifeline[1]);
  ::waitpid(rawChild, nullptr, 0);
  ::waitpid(portChild, nullptr, 0);
  std::filesystem::remove_all(gFolder);
  return 0;
}
