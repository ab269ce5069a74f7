#include "platform/ipc/served_connection.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "platform/ipc/peer_credentials.h"
#include "platform/log/system_log.h"

namespace halvex::platform {

using socket_io::IoStatus;

namespace {
// The connection whose request callback is on the stack (innermost first when callbacks nest).
// Main thread only.
std::weak_ptr<ServedConnection> gServingNow;
}  // namespace

std::shared_ptr<ServedConnection> ServedConnection::servingNow() { return gServingNow.lock(); }

PeerPause pauseCurrentPeer() {
  const std::shared_ptr<ServedConnection> connection = ServedConnection::servingNow();
  if (!connection) return {};
  connection->pause();
  class Resume {
   public:
    explicit Resume(std::weak_ptr<ServedConnection> connection)
        : connection_(std::move(connection)) {}
    Resume(const Resume&) = delete;
    Resume& operator=(const Resume&) = delete;
    ~Resume() {
      if (const auto alive = connection_.lock()) alive->resume();
    }

   private:
    std::weak_ptr<ServedConnection> connection_;
  };
  return std::make_shared<Resume>(connection);
}

void ServedConnection::resume() {
  if (pauses_ > 0) --pauses_;
  if (pauses_ > 0 || isClosed() || writer_) return;
  if (!readSource_) start();
  // The next request may have come with the last one: the socket will not announce it again.
  // Read on from the main queue, not inside whoever released the pause.
  if (!inbox_.empty()) {
    RunLoop::post([weak = weak_from_this()] {
      const auto self = weak.lock();
      if (self && !self->isClosed() && !self->writer_ && self->pauses_ == 0 && !self->serving_)
        self->onReadable();
    });
  }
}

ServedConnection::ServedConnection(socket_io::UniqueFd fd,
                                   std::shared_ptr<const LocalPort::Callback> callback,
                                   std::string portName, std::shared_ptr<PortBudget> budget)
    : fd_(std::move(fd)),
      peer_(socketPeerProcessId(fd_.get())),
      callback_(std::move(callback)),
      portName_(std::move(portName)),
      budget_(std::move(budget)),
      stallTimer_(kCommonModes, port_limits::kStallTimeout, false, [this] { onStalled(); }),
      frameTimer_(kCommonModes, port_limits::kFrameTimeout, false, [this] { onFrameDeadline(); }),
      lastActivity_(RunLoop::main().clock().now()) {}

ServedConnection::~ServedConnection() { releaseHeld(); }

void ServedConnection::start() {
  // One source for the connection's life: pausing it is the source's business, not a new one
  // per request.
  readSource_ = std::make_unique<SocketSource>(fd_.get(), kCommonModes, [this] { onReadable(); });
}

void ServedConnection::close() {
  readSource_.reset();
  stallTimer_.cancel();
  frameTimer_.cancel();
  if (writeNotifier_) {
    // We may be inside its own activated() signal: let Qt delete it once that has returned.
    writeNotifier_->setEnabled(false);
    writeNotifier_.release()->deleteLater();
  }
  writer_.reset();
  reply_ = std::string();
  payload_ = std::string();
  inbox_ = std::string();
  releaseHeld();
  fd_.reset();
}

bool ServedConnection::isIdle() const {
  return !serving_ && !writer_ && headerGot_ == 0 && payload_.empty() && inbox_.empty();
}

void ServedConnection::hold(std::size_t bytes) {
  held_ += bytes;
  budget_->heldBytes += bytes;
}

void ServedConnection::releaseHeld() {
  budget_->heldBytes -= std::min(held_, budget_->heldBytes);
  held_ = 0;
}

void ServedConnection::noteProgress(std::size_t bytes) {
  lastActivity_ = RunLoop::main().clock().now();
  frameBytes_ += bytes;
  if (stallTimer_.isActive()) stallTimer_.start();
}

void ServedConnection::startFrameClock() {
  if (frameTimer_.isActive()) return;
  frameStart_ = RunLoop::main().clock().now();
  frameBytes_ = 0;
  frameTimer_.start();
}

void ServedConnection::stopFrameClock() { frameTimer_.cancel(); }

// The deadline grows with the bytes the frame carried: a large request from a busy main client
// gets its time, a trickle does not.
void ServedConnection::onFrameDeadline() {
  if (isClosed() || serving_) return;
  const auto allowed = std::chrono::duration_cast<Clock::Duration>(
      port_limits::kFrameTimeout +
      std::chrono::duration<double>(double(frameBytes_) /
                                    double(port_limits::kMinFrameBytesPerSecond)));
  const Clock::TimePoint deadline = frameStart_ + allowed;
  const Clock::TimePoint now = RunLoop::main().clock().now();
  if (now < deadline) {
    frameTimer_.start(deadline - now);
    return;
  }
  systemLog(fmt::format(
      "message port {}: a frame of {} bytes so far took longer than {} s, "
      "connection closed",
      portName_, frameBytes_, std::chrono::duration_cast<std::chrono::seconds>(allowed).count()));
  closeSoon(shared_from_this());
}

std::size_t ServedConnection::takeFromInbox(char* out, std::size_t wanted) {
  const std::size_t taken = std::min(wanted, inbox_.size());
  std::copy_n(inbox_.data(), taken, out);
  inbox_.erase(0, taken);
  return taken;
}

// Reads what has arrived and serves each whole request. A request usually comes in one piece:
// the header is read together with what follows it, in one call of at most kFirstReadBytes, and
// what is past the header waits in the inbox for the payload (or, from a peer that sends its next
// request early, for the request after). A payload longer than that is read in chunks, never more
// than the frame still needs, so memory follows the bytes that came and not what a header
// declares.
void ServedConnection::onReadable() {
  auto self = shared_from_this();
  for (;;) {
    const bool headerKnown = headerGot_ == port_frame::kRequestHeaderBytes;
    std::size_t got = 0;
    IoStatus status = IoStatus::Done;
    if (!headerKnown) {
      char* header = headerBytes_.data() + headerGot_;
      const std::size_t wanted = port_frame::kRequestHeaderBytes - headerGot_;
      if (!inbox_.empty()) {
        got = takeFromInbox(header, wanted);
      } else {
        char first[port_limits::kFirstReadBytes];
        std::size_t read = 0;
        status = socket_io::readAvailable(fd_.get(), first, sizeof first, read);
        got = std::min(read, wanted);
        std::copy_n(first, got, header);
        inbox_.append(first + got, read - got);
        if (read > 0) noteProgress(0);
      }
      if (headerGot_ == 0 && got > 0) startFrameClock();
      headerGot_ += got;
      frameBytes_ += got;
    } else {
      const std::size_t left = header_.length - payload_.size();
      const std::size_t chunk = std::min(left, port_limits::kReadChunkBytes);
      if (chunk > 0 && budget_->heldBytes + chunk > port_limits::kMaxHeldBytes &&
          !(budget_->reclaim && budget_->reclaim(chunk, this))) {
        systemLog(fmt::format(
            "message port {}: requests in progress hold too many bytes, connection closed",
            portName_));
        return closeSoon(self);
      }
      const std::size_t before = payload_.size();
      payload_.resize(before + chunk);
      if (chunk > 0 && !inbox_.empty()) {
        got = takeFromInbox(payload_.data() + before, chunk);
      } else if (chunk > 0) {
        status = socket_io::readSome(fd_.get(), payload_.data() + before, chunk, got);
        if (got > 0) noteProgress(0);
      }
      payload_.resize(before + got);
      frameBytes_ += got;
      hold(got);
    }
    if (status == IoStatus::PeerGone || status == IoStatus::Error) return closeSoon(self);
    if (status == IoStatus::WouldBlock) {
      // In the middle of a frame: the peer has so long to send the rest.
      const bool midFrame = headerGot_ > 0;
      if (midFrame && !stallTimer_.isActive()) stallTimer_.start();
      return;
    }
    if (!headerKnown) {
      if (headerGot_ < port_frame::kRequestHeaderBytes) continue;
      header_ = port_frame::parseRequestHeader({headerBytes_.data(), headerBytes_.size()});
      if (!header_.valid) {
        systemLog(
            fmt::format("message port {}: malformed request frame, connection closed", portName_));
        return closeSoon(self);
      }
      continue;  // the payload usually arrived with its header: it is in the inbox already
    }
    if (payload_.size() < header_.length) continue;

    stallTimer_.cancel();
    stopFrameClock();
    headerGot_ = 0;
    std::string payload = std::move(payload_);
    payload_ = std::string();
    releaseHeld();
    serve(header_.messageId, std::move(payload));
    if (isClosed()) return closeSoon(self);
    // Reading goes on with what is already here, unless the reply still waits to be written (then
    // onWritable takes it up) or the request's handler paused the peer (then resume() does).
    if (writer_ || pauses_ > 0 || inbox_.empty()) return;
  }
}

void ServedConnection::serve(std::int32_t messageId, std::string payload) {
  // The callback may run nested loops; this connection's source stays paused meanwhile, and it
  // may destroy the port (then the connection is closed and the reply is dropped).
  const auto callback = callback_;
  serving_ = true;
  const std::weak_ptr<ServedConnection> outer = std::exchange(gServingNow, weak_from_this());
  std::string reply = (*callback)(messageId, payload);
  gServingNow = outer;
  serving_ = false;
  if (isClosed()) return;
  if (reply.size() > port_frame::kMaxReplyPayloadBytes) {
    systemLog(fmt::format("message port {}: reply of {} bytes is too large, connection closed",
                          portName_, reply.size()));
    close();
    return;
  }
  payload = std::string();  // the request's bytes are no longer needed while the reply waits
  reply_ = std::move(reply);
  replyHeader_ = port_frame::replyHeader(reply_.size());
  writer_.emplace(std::string_view(replyHeader_.data(), replyHeader_.size()), reply_);
  flush();
}

void ServedConnection::flush() {
  const std::size_t before = writer_->written();
  const IoStatus status = writer_->writeSome(fd_.get());
  if (writer_->written() > before) noteProgress(writer_->written() - before);
  switch (status) {
    case IoStatus::Done:
      writer_.reset();
      reply_ = std::string();
      releaseHeld();
      stallTimer_.cancel();
      stopFrameClock();
      if (writeNotifier_) writeNotifier_->setEnabled(false);
      if (pauses_ > 0) {
        readSource_.reset();
      } else if (!readSource_) {
        start();
      }
      return;
    case IoStatus::WouldBlock:
      // The peer is slow to read its reply: stop reading requests until it has it all. The reply
      // counts against the port's bytes meanwhile, and a peer that stops reading is timed out.
      if (held_ == 0) hold(reply_.size());
      if (!stallTimer_.isActive()) stallTimer_.start();
      if (!frameTimer_.isActive()) {
        startFrameClock();
        frameBytes_ = writer_->written();
      }
      readSource_.reset();
      if (!writeNotifier_) {
        writeNotifier_ = std::make_unique<QSocketNotifier>(fd_.get(), QSocketNotifier::Write);
        QObject::connect(writeNotifier_.get(), &QSocketNotifier::activated, writeNotifier_.get(),
                         [this] { onWritable(); });
      }
      writeNotifier_->setEnabled(true);
      return;
    case IoStatus::PeerGone:
    case IoStatus::Error:
      close();
      return;
  }
}

void ServedConnection::onWritable() {
  auto self = shared_from_this();
  if (!writer_) return;
  flush();
  if (isClosed()) return closeSoon(self);
  // The next request may have come with the previous one: the socket will not announce it again.
  if (!writer_ && pauses_ == 0 && !inbox_.empty()) onReadable();
}

void ServedConnection::onStalled() {
  if (isClosed() || serving_) return;
  systemLog(
      fmt::format("message port {}: connection silent for {} s in the middle of a frame, "
                  "closed",
                  portName_, port_limits::kStallTimeout.count()));
  closeSoon(shared_from_this());
}

// Closing may happen inside this connection's own callbacks: the object itself goes away from
// the main queue, once no callback of it is on the stack.
void ServedConnection::closeSoon(const std::shared_ptr<ServedConnection>& self) {
  close();
  RunLoop::post([keep = self] {});
}

}  // namespace halvex::platform
