#include "platform/ipc/unix_local_port.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/ipc/port_directory.h"
#include "platform/ipc/port_frame.h"
#include "platform/ipc/socket_io.h"
#include "platform/log/system_log.h"
#include "platform/runloop/run_loop.h"

namespace halvex::platform {

namespace {

using socket_io::IoStatus;
using socket_io::UniqueFd;

// A same-user peer could still open connections without end; past this many, new ones are
// closed at once. The main client needs one (two while a send of its own is nested).
constexpr std::size_t kMaxConnections = 64;

// One accepted connection. It serves one request at a time: the next request is not read until
// the reply to the previous one is written. Main thread only.
class ServedConnection final : public std::enable_shared_from_this<ServedConnection> {
 public:
  ServedConnection(UniqueFd fd, std::shared_ptr<const LocalPort::Callback> callback,
                   std::string portName)
      : fd_(std::move(fd)), callback_(std::move(callback)), portName_(std::move(portName)) {}

  void start() { resumeReading(); }
  bool isClosed() const { return !fd_.valid(); }

  void close() {
    readSource_.reset();
    if (writeNotifier_) {
      // We may be inside its own activated() signal: let Qt delete it once that has returned.
      writeNotifier_->setEnabled(false);
      writeNotifier_.release()->deleteLater();
    }
    fd_.reset();
  }

 private:
  void resumeReading() {
    readSource_ = std::make_unique<SocketSource>(fd_.get(), kCommonModes, [this] { onReadable(); });
  }

  // Reads exactly what the current frame still needs, so nothing past it is ever buffered.
  void onReadable() {
    auto self = shared_from_this();
    for (;;) {
      const bool headerKnown = headerBytes_.size() == port_frame::kRequestHeaderBytes;
      std::string& target = headerKnown ? payload_ : headerBytes_;
      const std::size_t wanted =
          (headerKnown ? header_.length : port_frame::kRequestHeaderBytes) - target.size();
      const std::size_t before = target.size();
      target.resize(before + wanted);
      std::size_t got = 0;
      const IoStatus status = socket_io::readSome(fd_.get(), target.data() + before, wanted, got);
      target.resize(before + got);
      if (status == IoStatus::PeerGone || status == IoStatus::Error) return closeSoon(self);
      if (status == IoStatus::WouldBlock) return;
      if (headerKnown) break;
      header_ = port_frame::parseRequestHeader(headerBytes_);
      if (!header_.valid) {
        systemLog(
            fmt::format("message port {}: malformed request frame, connection closed", portName_));
        return closeSoon(self);
      }
      // The payload usually arrived with its header: read it in this same wake-up.
    }
    headerBytes_.clear();
    const std::string payload = std::move(payload_);
    payload_.clear();
    serve(header_.messageId, payload);
    if (isClosed()) closeSoon(self);
  }

  void serve(std::int32_t messageId, const std::string& payload) {
    // The callback may run nested loops; this connection's source stays paused meanwhile, and it
    // may destroy the port (then the connection is closed and the reply is dropped).
    const auto callback = callback_;
    reply_ = (*callback)(messageId, payload);
    if (isClosed()) return;
    if (reply_.size() > port_frame::kMaxPayloadBytes) {
      systemLog(fmt::format("message port {}: reply of {} bytes is too large, connection closed",
                            portName_, reply_.size()));
      close();
      return;
    }
    replyHeader_ = port_frame::replyHeader(reply_.size());
    writer_.emplace(std::string_view(replyHeader_.data(), replyHeader_.size()), reply_);
    flush();
  }

  void flush() {
    switch (writer_->writeSome(fd_.get())) {
      case IoStatus::Done:
        writer_.reset();
        reply_.clear();
        if (writeNotifier_) writeNotifier_->setEnabled(false);
        if (!readSource_) resumeReading();
        return;
      case IoStatus::WouldBlock:
        // The peer is slow to read its reply: stop reading requests until it has it all.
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

  void onWritable() {
    auto self = shared_from_this();
    if (!writer_) return;
    flush();
    if (isClosed()) closeSoon(self);
  }

  // Closing may happen inside this connection's own notifier callbacks: the object itself goes
  // away from the main queue, once no callback of it is on the stack.
  void closeSoon(const std::shared_ptr<ServedConnection>& self) {
    close();
    RunLoop::post([keep = self] {});
  }

  UniqueFd fd_;
  std::shared_ptr<const LocalPort::Callback> callback_;
  std::string portName_;
  std::string headerBytes_;  // of the request being read
  std::string payload_;
  port_frame::ParsedRequestHeader header_;
  std::string reply_;
  port_frame::ReplyHeader replyHeader_{};
  std::optional<socket_io::FrameWriter> writer_;
  std::unique_ptr<SocketSource> readSource_;
  std::unique_ptr<QSocketNotifier> writeNotifier_;
};

// The listening socket, its lock and its connections. Main thread only.
class UnixLocalPort final : public LocalPort {
 public:
  UnixLocalPort(std::string name, std::filesystem::path socketPath, UniqueFd listenFd,
                UniqueFd lockFd, LocalPort::Callback callback)
      : name_(std::move(name)),
        socketPath_(std::move(socketPath)),
        listenFd_(std::move(listenFd)),
        lockFd_(std::move(lockFd)),
        callback_(std::make_shared<const LocalPort::Callback>(std::move(callback))) {
    struct stat info {};
    if (::lstat(socketPath_.c_str(), &info) == 0) {
      socketDevice_ = info.st_dev;
      socketInode_ = info.st_ino;
    }
    source_ = std::make_unique<SocketSource>(listenFd_.get(), kCommonModes, [this] { accept(); });
  }

  ~UnixLocalPort() override {
    *alive_ = false;
    source_.reset();
    for (auto& connection : connections_) connection->close();
    // Remove the socket file only while it is still ours (another listener may have replaced
    // it after a manual cleanup).
    struct stat info {};
    if (::lstat(socketPath_.c_str(), &info) == 0 && info.st_dev == socketDevice_ &&
        info.st_ino == socketInode_) {
      ::unlink(socketPath_.c_str());
    }
  }

  const std::string& name() const override { return name_; }

 private:
  void accept() {
    std::erase_if(connections_, [](const auto& c) { return c->isClosed(); });
    for (int i = 0; i < 16; ++i) {
      UniqueFd fd(::accept4(listenFd_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
      if (!fd.valid()) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED) {
          return;
        }
        pauseListening(errno);
        return;
      }
      const auto uid = socket_io::peerUid(fd.get());
      if (!uid || *uid != ::geteuid()) {
        systemLog(fmt::format("message port {}: refused a connection from user {}", name_,
                              uid ? std::to_string(*uid) : std::string("unknown")));
        continue;
      }
      if (connections_.size() >= kMaxConnections) {
        systemLog(fmt::format("message port {}: too many connections, one refused", name_));
        continue;
      }
      auto connection = std::make_shared<ServedConnection>(std::move(fd), callback_, name_);
      connection->start();
      connections_.push_back(std::move(connection));
    }
  }

  // Out of descriptors (EMFILE and the like): the listener stays readable, so waking for it again
  // at once would spin. Listen again a little later.
  void pauseListening(int error) {
    systemLog(fmt::format("message port {}: accept failed: {}", name_, std::strerror(error)));
    source_.reset();
    RunLoop::postAfter(std::chrono::milliseconds(100), [this, alive = std::weak_ptr<bool>(alive_)] {
      if (alive.expired() || source_) return;
      source_ = std::make_unique<SocketSource>(listenFd_.get(), kCommonModes, [this] { accept(); });
    });
  }

  std::string name_;
  std::filesystem::path socketPath_;
  UniqueFd listenFd_;
  UniqueFd lockFd_;  // held (flock) for the port's lifetime
  std::shared_ptr<const LocalPort::Callback> callback_;
  dev_t socketDevice_ = 0;
  ino_t socketInode_ = 0;
  std::unique_ptr<SocketSource> source_;
  std::vector<std::shared_ptr<ServedConnection>> connections_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// True when a process accepts connections on `address` (a listener whose backlog is full counts).
bool somebodyListens(const sockaddr_un& address) {
  UniqueFd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!probe.valid()) return false;
  if (::connect(probe.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    return true;
  }
  return errno == EAGAIN || errno == EINPROGRESS;
}

CreateResult failure(CreateStatus status, std::string detail) {
  return {status, nullptr, std::move(detail)};
}

}  // namespace

CreateResult createUnixLocalPort(const std::filesystem::path& directory, const std::string& name,
                                 LocalPort::Callback callback) {
  if (!port_directory::isValidName(name)) {
    return failure(CreateStatus::InvalidName, fmt::format("\"{}\" is not a port name", name));
  }
  const auto address = port_directory::socketAddress(directory, name);
  if (!address) {
    return failure(CreateStatus::InvalidName,
                   fmt::format("socket path for \"{}\" is too long", name));
  }
  const std::filesystem::path socketPath = directory / name;

  // Two of our listeners starting together must not both decide the socket is stale and unlink
  // each other's: whoever holds the lock owns the name.
  const std::string lockFile = port_directory::lockPath(directory, name).string();
  UniqueFd lock(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!lock.valid()) {
    return failure(CreateStatus::SystemError,
                   fmt::format("cannot open {}: {}", lockFile, std::strerror(errno)));
  }
  if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) {
      return failure(CreateStatus::NameInUse, fmt::format("another process listens on {}", name));
    }
    return failure(CreateStatus::SystemError,
                   fmt::format("cannot lock {}: {}", lockFile, std::strerror(errno)));
  }

  UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!listener.valid()) {
    return failure(CreateStatus::SystemError, fmt::format("socket: {}", std::strerror(errno)));
  }
  const auto* sockaddr = reinterpret_cast<const struct sockaddr*>(&*address);
  if (::bind(listener.get(), sockaddr, sizeof *address) != 0) {
    if (errno != EADDRINUSE) {
      return failure(CreateStatus::SystemError,
                     fmt::format("bind {}: {}", socketPath.string(), std::strerror(errno)));
    }
    // A peer that does not take the lock (another implementation) may still be listening.
    if (somebodyListens(*address)) {
      return failure(CreateStatus::NameInUse, fmt::format("another process listens on {}", name));
    }
    struct stat info {};
    if (::lstat(socketPath.c_str(), &info) == 0 && !S_ISSOCK(info.st_mode)) {
      return failure(CreateStatus::SystemError,
                     fmt::format("{} exists and is not a socket", socketPath.string()));
    }
    ::unlink(socketPath.c_str());
    if (::bind(listener.get(), sockaddr, sizeof *address) != 0) {
      return failure(CreateStatus::SystemError,
                     fmt::format("bind {}: {}", socketPath.string(), std::strerror(errno)));
    }
  }
  if (::listen(listener.get(), SOMAXCONN) != 0) {
    const int error = errno;
    ::unlink(socketPath.c_str());
    return failure(CreateStatus::SystemError, fmt::format("listen: {}", std::strerror(error)));
  }
  return {CreateStatus::Created,
          std::make_unique<UnixLocalPort>(name, socketPath, std::move(listener), std::move(lock),
                                          std::move(callback)),
          {}};
}

}  // namespace halvex::platform
