#include "platform/ipc/socket_io.h"

#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

namespace halvex::platform::socket_io {

void UniqueFd::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

IoStatus FrameWriter::writeSome(int fd) {
  while (!finished()) {
    iovec parts[2];
    int count = 0;
    if (written_ < header_.size()) {
      parts[count++] = {const_cast<char*>(header_.data()) + written_, header_.size() - written_};
      if (!payload_.empty()) parts[count++] = {const_cast<char*>(payload_.data()), payload_.size()};
    } else {
      const std::size_t offset = written_ - header_.size();
      parts[count++] = {const_cast<char*>(payload_.data()) + offset, payload_.size() - offset};
    }
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = static_cast<decltype(message.msg_iovlen)>(count);
    const ssize_t sent = ::sendmsg(fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent >= 0) {
      written_ += static_cast<std::size_t>(sent);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return IoStatus::WouldBlock;
    if (errno == EPIPE || errno == ECONNRESET) return IoStatus::PeerGone;
    return IoStatus::Error;
  }
  return IoStatus::Done;
}

IoStatus readSome(int fd, char* out, std::size_t length, std::size_t& got) {
  got = 0;
  while (got < length) {
    const ssize_t n = ::recv(fd, out + got, length - got, MSG_DONTWAIT);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
      continue;
    }
    if (n == 0) return IoStatus::PeerGone;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return IoStatus::WouldBlock;
    if (errno == ECONNRESET) return IoStatus::PeerGone;
    return IoStatus::Error;
  }
  return IoStatus::Done;
}

IoStatus readAvailable(int fd, char* out, std::size_t capacity, std::size_t& got) {
  got = 0;
  for (;;) {
    const ssize_t n = ::recv(fd, out, capacity, MSG_DONTWAIT);
    if (n > 0) {
      got = static_cast<std::size_t>(n);
      return IoStatus::Done;
    }
    if (n == 0) return IoStatus::PeerGone;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return IoStatus::WouldBlock;
    if (errno == ECONNRESET) return IoStatus::PeerGone;
    return IoStatus::Error;
  }
}

std::optional<uid_t> peerUid(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return std::nullopt;
  if (size != sizeof credentials) return std::nullopt;
  return credentials.uid;
}

}  // namespace halvex::platform::socket_io
