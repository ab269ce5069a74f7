#pragma once

// A peer that speaks the port protocol byte by byte over plain sockets, for wire-level tests.
// Its reads pump the Qt event loop, so a listener on the test's own thread keeps serving.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/ipc/port_frame.h"
#include "support/test_env.h"

namespace halvex::test {

inline sockaddr_un unixAddress(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  std::memcpy(address.sun_path, text.c_str(), std::min(text.size(), sizeof address.sun_path - 1));
  return address;
}

// A private folder (0700) under /tmp, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/halvex-ports-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class RawPeer {
 public:
  // Connects to the socket at `path`; check connected().
  explicit RawPeer(const std::filesystem::path& path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const sockaddr_un address = unixAddress(path);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~RawPeer() {
    if (fd_ >= 0) ::close(fd_);
  }
  RawPeer(const RawPeer&) = delete;
  RawPeer& operator=(const RawPeer&) = delete;

  bool connected() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  static std::string requestFrame(std::int32_t id, std::string_view bytes) {
    const auto header = platform::port_frame::requestHeader(id, bytes.size());
    return std::string(header.data(), header.size()) + std::string(bytes);
  }

  // Writes all of `bytes`, pumping the event loop while the socket is full.
  bool write(std::string_view bytes) {
    std::size_t done = 0;
    return waitUntil(
               [&] {
                 while (done < bytes.size()) {
                   const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done,
                                            MSG_NOSIGNAL | MSG_DONTWAIT);
                   if (n < 0 && errno == EAGAIN) return false;  // full: let the listener read
                   if (n <= 0) return true;                     // broken: stop waiting
                   done += static_cast<std::size_t>(n);
                 }
                 return true;
               },
               kLargestFrameDeadline) &&
           done == bytes.size();
  }

  // Reads exactly `count` bytes; nullopt on end of stream or time-out.
  std::optional<std::string> read(std::size_t count,
                                  std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    std::string out;
    closed_ = false;
    waitUntil(
        [&] {
          char buffer[65536];
          while (out.size() < count) {
            const ssize_t n =
                ::recv(fd_, buffer, std::min(sizeof buffer, count - out.size()), MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN)) {
              closed_ = true;
              return true;
            }
            if (n < 0) return false;
            out.append(buffer, static_cast<std::size_t>(n));
          }
          return true;
        },
        timeout);
    if (out.size() < count) return std::nullopt;
    return out;
  }

  // The payload of the next reply frame; nullopt when the stream ends or nothing comes. A reply
  // may be of the largest size, which moves one socket buffer per turn of the loop.
  std::optional<std::string> readReply(std::chrono::milliseconds timeout = kLargestFrameDeadline) {
    const auto header = read(platform::port_frame::kReplyHeaderBytes, timeout);
    if (!header) return std::nullopt;
    return read(platform::port_frame::loadU32(header->data()), timeout);
  }

  // True when the listener closed the stream (without sending anything more) within `timeout`.
  bool closedByPeer(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    const auto extra = read(1, timeout);
    return !extra && closed_;
  }

 private:
  int fd_ = -1;
  bool closed_ = false;
};

// A socket bound at `path` that listens (or, with listens=false, only binds: a stale file).
class RawListener {
 public:
  RawListener(const std::filesystem::path& path, bool listens) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = unixAddress(path);
    ok_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
          (!listens || ::listen(fd_, 8) == 0);
  }
  ~RawListener() { close(); }
  RawListener(const RawListener&) = delete;
  RawListener& operator=(const RawListener&) = delete;

  bool ok() const { return ok_; }
  // Takes the next connection from the backlog (blocking; call it once a client connected).
  int accept() { return ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC); }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  bool ok_ = false;
};

}  // namespace halvex::test
