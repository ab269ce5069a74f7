#include "platform/ipc/unix_local_port.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/ipc/port_directory.h"
#include "platform/ipc/port_frame.h"
#include "platform/ipc/served_connection.h"
#include "platform/ipc/socket_io.h"
#include "platform/log/system_log.h"
#include "platform/runloop/run_loop.h"

namespace halvex::platform {

namespace {

using socket_io::UniqueFd;

std::filesystem::path lockPathOf(const std::filesystem::path& socketPath) {
  return port_directory::lockPath(socketPath.parent_path(), socketPath.filename().string());
}

// Whether `path` names the file open as `fd` (not a file put there since).
bool sameFile(int fd, const std::filesystem::path& path) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Opens and locks the lock file of a port. A listener that exits removes its lock file while it
// holds it: a lock taken on a file that is no longer at its path is left, and the path opened
// again. Empty `detail` on success; NameInUse status when a live listener holds the lock.
CreateStatus lockName(const std::string& lockFile, UniqueFd& lock, std::string& detail) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    lock = UniqueFd(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock.valid()) {
      detail = fmt::format("cannot open {}: {}", lockFile, std::strerror(errno));
      return CreateStatus::SystemError;
    }
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) return CreateStatus::NameInUse;
      detail = fmt::format("cannot lock {}: {}", lockFile, std::strerror(errno));
      return CreateStatus::SystemError;
    }
    if (sameFile(lock.get(), lockFile)) return CreateStatus::Created;
  }
  detail = fmt::format("cannot lock {}: it keeps being replaced", lockFile);
  return CreateStatus::SystemError;
}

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
    budget_->reclaim = [this](std::size_t needed, const ServedConnection* asking) {
      return reclaim(needed, asking);
    };
  }

  ~UnixLocalPort() override {
    *alive_ = false;
    budget_->reclaim = nullptr;
    source_.reset();
    for (auto& connection : connections_) connection->close();
    // Remove the socket file only while it is still ours (another listener may have replaced
    // it after a manual cleanup).
    struct stat info {};
    if (::lstat(socketPath_.c_str(), &info) == 0 && info.st_dev == socketDevice_ &&
        info.st_ino == socketInode_) {
      ::unlink(socketPath_.c_str());
    }
    // The lock file goes too, while it is still held; a listener that opened it just before
    // finds it unlinked once it holds the lock, and takes a new one (lockName below).
    if (const std::filesystem::path lock = lockPathOf(socketPath_); sameFile(lockFd_.get(), lock)) {
      ::unlink(lock.c_str());
    }
  }

  const std::string& name() const override { return name_; }

  void protectPeer(std::function<std::optional<int>()> process) override {
    protectedPeer_ = std::move(process);
  }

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
      auto connection =
          std::make_shared<ServedConnection>(std::move(fd), callback_, name_, budget_);
      if (!admit(*connection)) {
        systemLog(fmt::format("message port {}: too many connections, one refused", name_));
        continue;
      }
      connection->start();
      connections_.push_back(std::move(connection));
    }
  }

  // A newcomer (the main client reconnecting, say) is not turned away for peers that merely hold
  // connections open. Past its own process's share it makes room among that process's
  // connections; past the port's limit, among every connection but the main client's. The main
  // client itself is never held to a share.
  bool admit(const ServedConnection& newcomer) {
    const std::optional<int> peer = newcomer.peerProcessId();
    const auto fromPeer = [&](const ServedConnection& c) { return c.peerProcessId() == peer; };
    const bool overShare =
        peer && std::size_t(std::count_if(connections_.begin(), connections_.end(),
                                          [&](const auto& c) { return fromPeer(*c); })) >=
                    port_limits::kMaxConnectionsPerPeer;
    const bool overLimit = connections_.size() >= port_limits::kMaxConnections;
    if (!overShare && !overLimit) return true;
    const std::optional<int> mainClient = protectedPeer_ ? protectedPeer_() : std::nullopt;
    const auto isMainClient = [&](const ServedConnection& c) {
      return mainClient && c.peerProcessId() == mainClient;
    };
    if (overShare && !isMainClient(newcomer) &&
        !makeRoom([&](const ServedConnection& c) { return fromPeer(c); }, "of one process"))
      return false;
    if (connections_.size() < port_limits::kMaxConnections) return true;
    return makeRoom([&](const ServedConnection& c) { return !isMainClient(c); }, "");
  }

  // Closes, among the connections `eligible` admits, the one idle the longest (between requests),
  // else the one silent the longest in the middle of a frame. Connections being served are kept.
  bool makeRoom(const std::function<bool(const ServedConnection&)>& eligible,
                std::string_view which) {
    std::shared_ptr<ServedConnection> victim;
    for (const bool idleOnly : {true, false}) {
      for (const auto& connection : connections_) {
        if (connection->isServing() || connection->isClosed() || !eligible(*connection)) continue;
        if (idleOnly && !connection->isIdle()) continue;
        if (!victim || connection->lastActivity() < victim->lastActivity()) victim = connection;
      }
      if (victim) break;
    }
    if (!victim) return false;
    systemLog(
        fmt::format("message port {}: connection limit{}{} reached, closed the {} "
                    "connection silent the longest",
                    name_, which.empty() ? "" : " ", which, victim->isIdle() ? "idle" : "stalled"));
    close(std::move(victim));
    return true;
  }

  // The bytes held by all connections would pass the limit: the connections holding bytes that
  // have been silent the longest are closed until there is room, never one being served nor the
  // main client's.
  bool reclaim(std::size_t needed, const ServedConnection* asking) {
    const std::optional<int> mainClient = protectedPeer_ ? protectedPeer_() : std::nullopt;
    while (budget_->heldBytes + needed > port_limits::kMaxHeldBytes) {
      std::shared_ptr<ServedConnection> victim;
      for (const auto& connection : connections_) {
        if (connection.get() == asking || connection->isServing() || connection->isClosed() ||
            connection->heldBytes() == 0 ||
            (mainClient && connection->peerProcessId() == mainClient))
          continue;
        if (!victim || connection->lastActivity() < victim->lastActivity()) victim = connection;
      }
      if (!victim) return false;
      systemLog(fmt::format(
          "message port {}: requests in progress hold too many bytes, closed the connection "
          "silent the longest",
          name_));
      close(victim);
    }
    return true;
  }

  void close(std::shared_ptr<ServedConnection> victim) {
    victim->close();
    std::erase(connections_, victim);
    // Its callbacks may still be queued: it goes away from the main queue.
    RunLoop::post([keep = std::move(victim)] {});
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
  std::shared_ptr<PortBudget> budget_ = std::make_shared<PortBudget>();
  std::function<std::optional<int>()> protectedPeer_;  // the main client's process, when known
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
  UniqueFd lock;
  std::string lockDetail;
  switch (lockName(lockFile, lock, lockDetail)) {
    case CreateStatus::Created:
      break;
    case CreateStatus::NameInUse:
      return failure(CreateStatus::NameInUse, fmt::format("another process listens on {}", name));
    default:
      return failure(CreateStatus::SystemError, lockDetail);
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
