// libFuzzer entry: arbitrary bytes as what a peer writes to our listening port, cut into pieces of
// the sizes the first byte chooses, and as what the main client writes back as the reply to one of
// our sends. Both run through the real sockets and the run loop.
//
// Checks beyond the sanitizers: the listener answers exactly the whole, well-formed request frames
// at the front of the stream (found by a plain reading of the wire form below), in order, each
// once; the send succeeds exactly when the bytes start with a whole reply frame within the size
// limit, and its reply is that frame's payload.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ipc/message_port.h"
#include "platform/ipc/port_frame.h"

namespace {

namespace platform = halvex::platform;
namespace frame = halvex::platform::port_frame;

constexpr char kListenName[] = "fuzz.listen";
constexpr char kMainName[] = "fuzz.main";

struct Harness {
  std::filesystem::path folder;
  std::unique_ptr<platform::MessagePortService> service;
  std::unique_ptr<platform::LocalPort> listener;
  int mainListener = -1;  // the main client's port, served by hand
};

sockaddr_un addressOf(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.string().copy(address.sun_path, sizeof address.sun_path - 1);
  return address;
}

int connectTo(const std::filesystem::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  const sockaddr_un address = addressOf(path);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) std::abort();
  return fd;
}

Harness& harness() {
  static Harness* h = [] {
    auto* made = new Harness;
    char pattern[] = "/tmp/hx-port-fuzz-XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    made->folder = pattern;
    made->service = platform::makeUnixMessagePortService(made->folder);
    auto created =
        made->service->createLocal(kListenName, [](std::int32_t id, std::string_view bytes) {
          return std::to_string(id) + ":" + std::string(bytes);
        });
    if (created.status != platform::CreateStatus::Created) std::abort();
    made->listener = std::move(created.port);
    made->mainListener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(made->folder / kMainName);
    if (::bind(made->mainListener, reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
            0 ||
        ::listen(made->mainListener, 8) != 0)
      std::abort();
    return made;
  }();
  return *h;
}

void turns(int count) {
  for (int i = 0; i < count; ++i) QCoreApplication::processEvents();
}

// The replies the listener owes for `stream`: one per whole, valid request frame at its front.
std::vector<std::string> expectedReplies(std::string_view stream) {
  std::vector<std::string> replies;
  while (stream.size() >= frame::kRequestHeaderBytes) {
    const auto header = frame::parseRequestHeader(stream);
    if (!header.valid || stream.size() - frame::kRequestHeaderBytes < header.length) break;
    replies.push_back(std::to_string(header.messageId) + ":" +
                      std::string(stream.substr(frame::kRequestHeaderBytes, header.length)));
    stream.remove_prefix(frame::kRequestHeaderBytes + header.length);
  }
  return replies;
}

void listenerServesTheWholeFrames(std::string_view stream, std::size_t piece) {
  Harness& h = harness();
  const int fd = connectTo(h.folder / kListenName);
  for (std::size_t at = 0; at < stream.size(); at += piece) {
    const std::string_view part = stream.substr(at, piece);
    if (::send(fd, part.data(), part.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(part.size()))
      break;  // closed by the listener (a malformed frame)
    turns(2);
  }
  ::shutdown(fd, SHUT_WR);
  std::string received;
  for (int idle = 0; idle < 50;) {
    turns(1);
    char buffer[65536];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0) break;
    if (n > 0) {
      received.append(buffer, static_cast<std::size_t>(n));
      idle = 0;
    } else {
      ++idle;
    }
  }
  ::close(fd);
  std::vector<std::string> replies;
  std::string_view rest = received;
  while (rest.size() >= frame::kReplyHeaderBytes) {
    const std::uint32_t length = frame::loadU32(rest.data());
    if (rest.size() - frame::kReplyHeaderBytes < length) __builtin_trap();  // a broken reply
    replies.emplace_back(rest.substr(frame::kReplyHeaderBytes, length));
    rest.remove_prefix(frame::kReplyHeaderBytes + length);
  }
  if (!rest.empty() || replies != expectedReplies(stream)) __builtin_trap();
}

void sendReadsTheReply(std::string_view reply) {
  Harness& h = harness();
  auto port = h.service->connectRemote(kMainName);
  if (!port) std::abort();
  const int served = ::accept4(h.mainListener, nullptr, nullptr, SOCK_CLOEXEC);
  if (served < 0) std::abort();
  // The reply is there before the request: the reader must take it as the answer all the same.
  (void)!::send(served, reply.data(), reply.size(), MSG_NOSIGNAL);
  ::shutdown(served, SHUT_WR);
  const auto outcome =
      port->send(33, "request", std::chrono::milliseconds(0), std::chrono::milliseconds(2000));
  ::close(served);
  bool whole = reply.size() >= frame::kReplyHeaderBytes;
  std::uint32_t length = 0;
  if (whole) {
    length = frame::loadU32(reply.data());
    whole =
        length <= frame::kMaxReplyPayloadBytes && reply.size() - frame::kReplyHeaderBytes >= length;
  }
  const bool success = outcome.status == platform::SendStatus::Success;
  if (success != whole) __builtin_trap();
  if (success && outcome.reply != reply.substr(frame::kReplyHeaderBytes, length)) __builtin_trap();
  if (!success && outcome.status == platform::SendStatus::ReplyTimeout) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  (void)harness();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t piece = 1 + data[0] % 64;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  listenerServesTheWholeFrames(bytes, piece);
  sendReadsTheReply(bytes);
  return 0;
}
