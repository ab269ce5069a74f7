#include "platform/ipc/unix_remote_port.h"

#include <fmt/format.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/ipc/peer_credentials.h"
#include "platform/ipc/port_frame.h"
#include "platform/ipc/socket_io.h"
#include "platform/log/system_log.h"
#include "platform/runloop/run_loop.h"

namespace halvex::platform {

namespace {

using socket_io::IoStatus;
using socket_io::UniqueFd;

UniqueFd openConnection(const std::string& name, const sockaddr_un& address) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return {};
  // Non-blocking: the listener may be this very thread, which cannot accept while we block.
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return {};
  }
  // The folder is ours alone, but a socket of another user there would still be an impostor.
  const auto uid = socket_io::peerUid(fd.get());
  if (!uid || *uid != ::geteuid()) {
    systemLog(fmt::format("message port {}: listener belongs to user {}, not connecting", name,
                          uid ? std::to_string(*uid) : std::string("unknown")));
    return {};
  }
  return fd;
}

// The reply being read for a send that waits.
struct PendingReply {
  NestedWait* wait = nullptr;
  std::string header;
  std::string payload;
  std::uint32_t length = 0;
  bool headerRead = false;
  bool closedUnanswered = false;     // the stream ended before any byte of the reply
  std::optional<SendStatus> result;  // set when the wait can end
};

// One stream to the listener. Requests on it are strictly one at a time: the stream carries no
// request ids, so a reply can only be matched to the one request in flight. Main thread only.
class ClientConnection {
 public:
  explicit ClientConnection(UniqueFd fd) : fd_(std::move(fd)) {
    // Watches the stream also while idle, so a hang-up invalidates the port at once.
    source_ = std::make_unique<SocketSource>(fd_.get(), kCommonModes, [this] { onReadable(); });
  }

  bool isOpen() const { return fd_.valid(); }
  bool isBusy() const { return busy_; }

  // No poll of the socket before each send: a hang-up while idle is seen by the source, which
  // watches the stream between requests, and one the run loop has not seen yet makes the write
  // fail (InvalidPort, nothing delivered), which tells the caller the same.
  bool checkOpen() const { return fd_.valid(); }

  void close(SendStatus whyForWaiter) {
    source_.reset();
    fd_.reset();
    if (pending_ && !pending_->result) {
      pending_->result = whyForWaiter;
      pending_->wait->finish();
    }
  }

  SendOutcome exchange(std::int32_t messageId, std::string_view bytes,
                       std::chrono::milliseconds sendTimeout,
                       std::chrono::milliseconds replyTimeout) {
    SendOutcome outcome;
    if (!checkOpen()) {
      outcome.status = SendStatus::InvalidPort;
      return outcome;
    }
    if (bytes.size() > port_frame::kMaxPayloadBytes) {
      outcome.status = SendStatus::TransportError;
      return outcome;
    }
    busy_ = true;
    outcome = writeAndWait(messageId, bytes, sendTimeout, replyTimeout);
    busy_ = false;
    return outcome;
  }

 private:
  SendOutcome writeAndWait(std::int32_t messageId, std::string_view bytes,
                           std::chrono::milliseconds sendTimeout,
                           std::chrono::milliseconds replyTimeout) {
    SendOutcome outcome;
    const auto header = port_frame::requestHeader(messageId, bytes.size());
    socket_io::FrameWriter writer(std::string_view(header.data(), header.size()), bytes);
    const auto deadline = std::chrono::steady_clock::now() + sendTimeout;
    for (;;) {
      const IoStatus status = writer.writeSome(fd_.get());
      if (status == IoStatus::Done) break;
      if (status == IoStatus::WouldBlock) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() > 0) {
          // Like a kernel send time-out, this wait blocks the thread, bounded by the caller.
          pollfd ready{fd_.get(), POLLOUT, 0};
          ::poll(&ready, 1, static_cast<int>(std::min<long long>(left.count(), 1 << 30)));
          continue;
        }
        // A partial frame would make the stream unreadable for the peer: give up the stream.
        if (writer.written() > 0) close(SendStatus::BecameInvalid);
        outcome.status = SendStatus::SendTimeout;
        return outcome;
      }
      close(SendStatus::BecameInvalid);
      outcome.status =
          status == IoStatus::PeerGone ? SendStatus::InvalidPort : SendStatus::TransportError;
      return outcome;
    }
    outcome.delivered = true;

    NestedWait wait;
    PendingReply pending;
    pending.wait = &wait;
    pending_ = &pending;
    // The source is level-triggered: a reply that is already there wakes the wait at once.
    wait.run(replyTimeout);
    pending_ = nullptr;

    if (!pending.result) {
      // A late reply would be taken for the answer to the next request: drop the stream.
      close(SendStatus::BecameInvalid);
      outcome.status = SendStatus::ReplyTimeout;
      return outcome;
    }
    outcome.status = *pending.result;
    outcome.closedUnanswered = pending.closedUnanswered;
    if (outcome.status == SendStatus::Success) outcome.reply = std::move(pending.payload);
    return outcome;
  }

  void onReadable() {
    if (pending_) {
      readReply();
      return;
    }
    // Nothing is owed to us while idle: this is a hang-up or a broken peer.
    close(SendStatus::BecameInvalid);
  }

  // Reads the reply frame: its header and (usually) all of it in one call. Bytes past the frame
  // break the protocol (a reply nobody asked for): the reply is still taken, and the stream is
  // dropped after it.
  void readReply() {
    PendingReply& pending = *pending_;
    if (pending.result || !fd_.valid()) return;
    if (!pending.headerRead) {
      char first[4096];
      std::size_t got = 0;
      const IoStatus status = socket_io::readAvailable(fd_.get(), first, sizeof first, got);
      pending.header.append(first, got);
      if (status == IoStatus::PeerGone || status == IoStatus::Error)
        pending.closedUnanswered = pending.header.empty();
      if (status == IoStatus::PeerGone) return close(SendStatus::BecameInvalid);
      if (status == IoStatus::Error) return close(SendStatus::TransportError);
      if (pending.header.size() < port_frame::kReplyHeaderBytes) return;
      const auto parsed = port_frame::parseReplyHeader(pending.header);
      if (!parsed.valid) {
        systemLog("message port: reply frame too large, connection closed");
        return close(SendStatus::TransportError);
      }
      pending.headerRead = true;
      pending.length = parsed.length;
      // What came after the header belongs to the payload, as far as the frame goes.
      const std::string_view rest =
          std::string_view(pending.header).substr(port_frame::kReplyHeaderBytes);
      pending.payload.assign(rest.substr(0, pending.length));
      const bool overran = rest.size() > pending.length;
      pending.header.resize(port_frame::kReplyHeaderBytes);
      if (overran) {
        systemLog("message port: bytes after the reply frame, connection closed");
        return finishWith(SendStatus::Success, /*dropStream=*/true);
      }
    }
    if (pending.payload.size() < pending.length) {
      const std::size_t before = pending.payload.size();
      pending.payload.resize(pending.length);
      std::size_t got = 0;
      const IoStatus status = socket_io::readSome(fd_.get(), pending.payload.data() + before,
                                                  pending.length - before, got);
      pending.payload.resize(before + got);
      if (status == IoStatus::PeerGone) return close(SendStatus::BecameInvalid);
      if (status == IoStatus::Error) return close(SendStatus::TransportError);
      if (status == IoStatus::WouldBlock) return;
    }
    finishWith(SendStatus::Success, false);
  }

  void finishWith(SendStatus status, bool dropStream) {
    PendingReply& pending = *pending_;
    pending.result = status;
    // We run in this stream's own source callback: the dispatcher's turn ends by itself.
    pending.wait->finishFromSourceCallback();
    if (dropStream) close(SendStatus::BecameInvalid);
  }

  UniqueFd fd_;
  std::unique_ptr<SocketSource> source_;
  PendingReply* pending_ = nullptr;  // the send waiting on this stream, if any
  bool busy_ = false;
};

// Main thread only. A send that starts while another send on this port waits for its reply
// (from a callback inside that wait) gets a connection of its own for its one request, so the
// two requests never share a stream and their replies cannot be confused.
class UnixRemotePort final : public RemotePort,
                             public std::enable_shared_from_this<UnixRemotePort> {
 public:
  UnixRemotePort(std::string name, const sockaddr_un& address, UniqueFd fd)
      : name_(std::move(name)),
        address_(address),
        peer_(socketPeerProcessId(fd.get())),
        primary_(std::make_shared<ClientConnection>(std::move(fd))) {}

  ~UnixRemotePort() override {
    if (primary_) primary_->close(SendStatus::BecameInvalid);
  }

  const std::string& name() const override { return name_; }

  bool isValid() const override { return primary_ && primary_->checkOpen(); }

  SendOutcome send(std::int32_t messageId, std::string_view bytes,
                   std::chrono::milliseconds sendTimeout,
                   std::chrono::milliseconds replyTimeout) override {
    // Callbacks inside the wait may drop the last other reference to this port.
    const auto self = weak_from_this().lock();
    if (!isValid()) return {SendStatus::InvalidPort, false, std::nullopt};
    std::shared_ptr<ClientConnection> connection = primary_;
    if (connection->isBusy()) {
      UniqueFd fd = openConnection(name_, address_);
      if (!fd.valid()) return {SendStatus::TransportError, false, std::nullopt};
      connection = std::make_shared<ClientConnection>(std::move(fd));
    }
    SendOutcome outcome = connection->exchange(messageId, bytes, sendTimeout, replyTimeout);
    if (connection != primary_) connection->close(SendStatus::BecameInvalid);
    return outcome;
  }

  void invalidate() override {
    if (primary_) primary_->close(SendStatus::BecameInvalid);
  }

  std::optional<int> peerProcessId() const override { return peer_; }

 private:
  std::string name_;
  sockaddr_un address_;
  std::optional<int> peer_;  // the listener's process id, read once at connect
  // Shared with a send in progress, which keeps it while it unwinds.
  std::shared_ptr<ClientConnection> primary_;
};

}  // namespace

std::shared_ptr<RemotePort> connectUnixRemotePort(const std::string& name,
                                                  const sockaddr_un& address) {
  UniqueFd fd = openConnection(name, address);
  if (!fd.valid()) return nullptr;
  return std::make_shared<UnixRemotePort>(name, address, std::move(fd));
}

}  // namespace halvex::platform
