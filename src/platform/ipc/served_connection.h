#pragma once

#include <QSocketNotifier>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ipc/message_port.h"
#include "platform/ipc/port_frame.h"
#include "platform/ipc/socket_io.h"
#include "platform/runloop/run_loop.h"

namespace halvex::platform {

// Limits of a listening port against peers that hold on to it (see docs/protocol.md).
namespace port_limits {
// Bytes held across all of a port's connections for requests not read in full and replies not yet
// written: a request's buffer grows only with what has arrived, so this bounds what peers can pin.
inline constexpr std::size_t kMaxHeldBytes = std::size_t{64} << 20;
// A connection that sends part of a frame and then nothing, or does not read its reply, for this
// long is closed: it would otherwise hold its bytes and its slot for ever.
inline constexpr std::chrono::seconds kStallTimeout{10};
// A frame (a request being read, a reply being written) must also be through within this long
// plus one second for every kMinFrameBytesPerSecond it carried: a peer that trickles a byte now
// and then, each within the stall time-out, would otherwise hold its slot and bytes for ever.
inline constexpr std::chrono::seconds kFrameTimeout{10};
inline constexpr std::size_t kMinFrameBytesPerSecond = 64 * 1024;
// Connections served at once. A new connection beyond it makes room by closing the connection that
// has been idle the longest (then the one stalled the longest); the newcomer is never refused
// unless every connection is in the middle of being served.
inline constexpr std::size_t kMaxConnections = 64;
// Connections of one process at once (the main client's excepted), so that one peer cannot take
// every slot: its newcomer beyond it closes its own connection idle the longest.
inline constexpr std::size_t kMaxConnectionsPerPeer = 16;
// Bytes read per call, so that a buffer never grows ahead of the bytes that came.
inline constexpr std::size_t kReadChunkBytes = 64 * 1024;
// The first read of a request takes its header and, usually, its whole payload with it.
inline constexpr std::size_t kFirstReadBytes = 4096;
}  // namespace port_limits

class ServedConnection;

// The bytes a port's connections hold, shared between them. Main thread only.
struct PortBudget {
  std::size_t heldBytes = 0;
  // Frees room for `needed` more bytes by closing other connections that hold bytes (the port
  // decides which); false when it cannot.
  std::function<bool(std::size_t needed, const ServedConnection* asking)> reclaim;
};

// One accepted connection. It serves one request at a time: the next request is not read until
// the reply to the previous one is written. Main thread only.
class ServedConnection final : public std::enable_shared_from_this<ServedConnection> {
 public:
  ServedConnection(socket_io::UniqueFd fd, std::shared_ptr<const LocalPort::Callback> callback,
                   std::string portName, std::shared_ptr<PortBudget> budget);
  ~ServedConnection();
  ServedConnection(const ServedConnection&) = delete;
  ServedConnection& operator=(const ServedConnection&) = delete;

  void start();
  bool isClosed() const { return !fd_.valid(); }
  void close();

  // Between requests: nothing read of the next one, no reply owed. Such a connection can be
  // closed without losing anything.
  bool isIdle() const;
  // Its request's callback is running (possibly in a nested loop further up the stack).
  bool isServing() const { return serving_; }
  Clock::TimePoint lastActivity() const { return lastActivity_; }
  // Bytes of a request read in part, or of a reply not yet written.
  std::size_t heldBytes() const { return held_; }
  // The process on the other end, read when the connection was accepted.
  std::optional<int> peerProcessId() const { return peer_; }

  // The connection whose request is being served right now, if any (see pauseCurrentPeer()).
  static std::shared_ptr<ServedConnection> servingNow();
  // No request is read while a pause is held; the last resume() reads on.
  void pause() { ++pauses_; }
  void resume();

 private:
  void onReadable();
  // Moves up to `wanted` bytes from the front of the inbox to `out`; how many moved.
  std::size_t takeFromInbox(char* out, std::size_t wanted);
  void serve(std::int32_t messageId, std::string payload);
  void flush();
  void onWritable();
  void onStalled();
  void noteProgress(std::size_t bytes);
  // The frame clock runs from the first byte of a request (or the first reply write that would
  // block) until the frame is through.
  void startFrameClock();
  void stopFrameClock();
  void onFrameDeadline();
  void hold(std::size_t bytes);
  void releaseHeld();
  void closeSoon(const std::shared_ptr<ServedConnection>& self);

  socket_io::UniqueFd fd_;
  std::optional<int> peer_;
  std::shared_ptr<const LocalPort::Callback> callback_;
  std::string portName_;
  std::shared_ptr<PortBudget> budget_;
  std::size_t held_ = 0;  // this connection's share of budget_->heldBytes
  port_frame::RequestHeader headerBytes_{};
  std::size_t headerGot_ = 0;
  std::string payload_;  // of the request being read
  // Read past the header by the first read of a request and not yet taken: the rest of its
  // payload, or the start of a request sent before the previous reply (at most kFirstReadBytes).
  std::string inbox_;
  port_frame::ParsedRequestHeader header_;
  std::string reply_;
  port_frame::ReplyHeader replyHeader_{};
  std::optional<socket_io::FrameWriter> writer_;
  std::unique_ptr<SocketSource> readSource_;
  std::unique_ptr<QSocketNotifier> writeNotifier_;
  TimerSource stallTimer_;
  TimerSource frameTimer_;
  Clock::TimePoint frameStart_;
  std::size_t frameBytes_ = 0;  // moved for the frame so far
  Clock::TimePoint lastActivity_;
  bool serving_ = false;
  int pauses_ = 0;
};

}  // namespace halvex::platform
