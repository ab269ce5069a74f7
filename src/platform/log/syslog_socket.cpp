#include "platform/log/syslog_socket.h"

#include <fmt/format.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace halvex::platform {

namespace {

// LOG_USER | LOG_NOTICE, the priority every line of the program is logged with.
constexpr int kPriority = (1 << 3) | 5;
// Datagrams per sendmmsg call.
constexpr std::size_t kBatch = 64;
// A daemon that takes nothing for this long is given up on for the batch, so that a stuck daemon
// cannot hold the process at exit (when the queued lines are written).
constexpr int kSendTimeoutSeconds = 2;

bool writeAll(int fd, const char* data, std::size_t size, int flags) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, flags);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= std::size_t(n);
  }
  return true;
}

}  // namespace

SyslogSocket::SyslogSocket(std::string path, std::string ident)
    : path_(std::move(path)), ident_(std::move(ident)) {}

SyslogSocket::~SyslogSocket() { disconnect(); }

void SyslogSocket::setPath(std::string path) {
  disconnect();
  path_ = std::move(path);
}

bool SyslogSocket::connect() {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path_.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
  for (const int type : {SOCK_DGRAM, SOCK_STREAM}) {
    const int fd = ::socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      const timeval timeout{kSendTimeoutSeconds, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
      fd_ = fd;
      stream_ = type == SOCK_STREAM;
      return true;
    }
    const int error = errno;
    ::close(fd);
    // A daemon listening on a stream socket refuses a datagram one with EPROTOTYPE.
    if (error != EPROTOTYPE) return false;
  }
  return false;
}

void SyslogSocket::disconnect() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Asked for each batch: a process forked from this one logs with its own id.
std::string SyslogSocket::linePrefix() const { return fmt::format("{}[{}]: ", ident_, ::getpid()); }

const std::string& SyslogSocket::stampFor(std::time_t when) {
  if (when != stampedAt_) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char text[32];
    // syslog(3)'s "%h %e %T": a space-padded day of the month.
    const std::size_t length = std::strftime(text, sizeof text, "%b %e %T", &local);
    stamp_ = fmt::format("<{}>{} ", kPriority, std::string_view(text, length));
    stampedAt_ = when;
  }
  return stamp_;
}

bool SyslogSocket::send(std::span<const LogLine> lines) {
  bool retried = false;
  while (!lines.empty()) {
    if (fd_ < 0 && !connect()) return false;
    bool failed = false;
    const std::size_t sent = sendBatch(lines.first(std::min(lines.size(), kBatch)), failed);
    lines = lines.subspan(sent);
    if (!failed) {
      retried = false;
      continue;
    }
    // The daemon restarted (a new socket at the same path) or went away: once more, afresh, from
    // the first line it did not take.
    disconnect();
    if (retried) return false;
    retried = true;
  }
  return true;
}

std::size_t SyslogSocket::sendBatch(std::span<const LogLine> lines, bool& failed) {
  // Every datagram is laid out in one buffer first; the message headers point into it once it no
  // longer moves. Both are kept between calls (the writer thread sends batch after batch).
  buffer_.clear();
  ends_.clear();
  const std::string prefix = linePrefix();
  for (const LogLine& line : lines) {
    buffer_ += stampFor(line.when);
    buffer_ += prefix;
    buffer_ += line.text;
    if (stream_) buffer_ += '\0';
    ends_.push_back(buffer_.size());
  }
  if (stream_) {
    failed = !writeAll(fd_, buffer_.data(), buffer_.size(), MSG_NOSIGNAL);
    return failed ? 0 : lines.size();
  }

  iovec parts[kBatch];
  mmsghdr messages[kBatch]{};
  std::size_t begin = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    parts[i] = {buffer_.data() + begin, ends_[i] - begin};
    messages[i].msg_hdr.msg_iov = &parts[i];
    messages[i].msg_hdr.msg_iovlen = 1;
    begin = ends_[i];
  }
  std::size_t sent = 0;
  while (sent < lines.size()) {
    const int n = ::sendmmsg(fd_, messages + sent, unsigned(lines.size() - sent), MSG_NOSIGNAL);
    if (n > 0) {
      sent += std::size_t(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EMSGSIZE) {
      ++sent;  // one line too long for a datagram: it alone is lost, not the lines after it
    } else {
      failed = true;
      return sent;
    }
  }
  return sent;
}

void SyslogSocket::mirrorToStderr(std::span<const LogLine> lines) {
  buffer_.clear();
  const std::string prefix = linePrefix();
  for (const LogLine& line : lines) {
    buffer_ += prefix;
    buffer_ += line.text;
    buffer_ += '\n';
  }
  const char* data = buffer_.data();
  std::size_t size = buffer_.size();
  while (size > 0) {
    const ssize_t n = ::write(STDERR_FILENO, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= std::size_t(n);
  }
}

}  // namespace halvex::platform
