#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace halvex::platform {

// Named message ports: the request/reply link to the main client. See docs/protocol.md for the
// wire form. Everything here runs on the main thread.

// Result codes of a send. They travel into log lines that peers and people read: never renumber.
enum class SendStatus : int {
  Success = 0,
  SendTimeout = -1,     // the request could not be written within the send time-out
  ReplyTimeout = -2,    // written, but no reply within the reply time-out
  InvalidPort = -3,     // the port was invalid before anything was written
  TransportError = -4,  // a socket error or a malformed reply
  BecameInvalid = -5,   // the peer hung up while the send waited for its reply
};

struct SendOutcome {
  SendStatus status = SendStatus::TransportError;
  // The whole request reached the peer's socket: re-sending it elsewhere would deliver it twice.
  bool delivered = false;
  std::optional<std::string> reply;
  // Delivered, then the peer hung up (or the stream broke) before a single byte of its reply
  // came: the main client went away without answering, and may never have handled the request.
  bool closedUnanswered = false;
  int code() const { return static_cast<int>(status); }
};

// A connection to another process's listening port.
class RemotePort {
 public:
  virtual ~RemotePort() = default;
  virtual const std::string& name() const = 0;
  // Valid while the connection is open; a hang-up by the peer, a reply time-out or a broken frame
  // makes it invalid for good (connect again for a new one).
  virtual bool isValid() const = 0;
  // Blocking: writes the request, waits for the reply in a nested default-mode loop (user input
  // held). A send time-out of 0 writes only what the socket takes at once, without waiting.
  virtual SendOutcome send(std::int32_t messageId, std::string_view bytes,
                           std::chrono::milliseconds sendTimeout,
                           std::chrono::milliseconds replyTimeout) = 0;
  virtual void invalidate() = 0;
  // The process that listens on the other end (the kernel's word, not the peer's), when known.
  virtual std::optional<int> peerProcessId() const { return std::nullopt; }
};

// A listening port under a name. Destroying it stops listening and removes its socket.
class LocalPort {
 public:
  using Callback = std::function<std::string(std::int32_t messageId, std::string_view bytes)>;
  virtual ~LocalPort() = default;
  virtual const std::string& name() const = 0;
  // Names the process whose connections are never closed to make room for others (the main
  // client). Asked only when a limit is reached; nullopt when it is not known.
  virtual void protectPeer(std::function<std::optional<int>()> process) { (void)process; }
};

// Back-pressure for a peer whose requests cannot be handled as fast as it sends them: while the
// handle lives, the connection whose request the running LocalPort callback answers reads no
// further request from its peer (the reply to this one still goes out at once). Empty when
// called outside such a callback.
using PeerPause = std::shared_ptr<void>;
PeerPause pauseCurrentPeer();

enum class CreateStatus { Created, NameInUse, InvalidName, UnsafeDirectory, SystemError };

struct CreateResult {
  CreateStatus status;
  std::unique_ptr<LocalPort> port;
  std::string detail;  // why it failed, for the log
};

class MessagePortService {
 public:
  virtual ~MessagePortService() = default;
  // The listener's source runs in the common modes; the callback runs on the main thread and its
  // return value is the reply.
  virtual CreateResult createLocal(const std::string& name, LocalPort::Callback callback) = 0;
  // nullptr when nothing listens under that name. shared_ptr: a send holds its own reference, so
  // a nested send that drops the cached port cannot free the port an outer send still waits on.
  virtual std::shared_ptr<RemotePort> connectRemote(const std::string& name) = 0;
  // The process that sent the request whose LocalPort callback is running now (the kernel's
  // word, SO_PEERCRED, read when the connection was accepted); nullopt outside such a callback or
  // when the kernel cannot tell.
  virtual std::optional<int> requestPeerProcessId() const { return std::nullopt; }
};

// The folder holding the sockets: $XDG_RUNTIME_DIR, else /tmp/halvex-<uid>/ (created 0700,
// checked to be ours and not a symlink).
std::unique_ptr<MessagePortService> makeUnixMessagePortService();
// The same with the sockets in `directory` (tests, benchmarks); it is checked the same way.
std::unique_ptr<MessagePortService> makeUnixMessagePortService(std::filesystem::path directory);

}  // namespace halvex::platform
