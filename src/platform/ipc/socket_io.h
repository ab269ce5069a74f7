#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace halvex::platform::socket_io {

// An owned file descriptor, closed on destruction.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  void reset();

 private:
  int fd_ = -1;
};

enum class IoStatus {
  Done,        // the whole buffer moved
  WouldBlock,  // part of it moved (see the count); try again when the socket is ready
  PeerGone,    // end of stream, or the peer closed (EPIPE, ECONNRESET)
  Error,       // any other failure (errno is kept)
};

// Writes a frame header and its payload on a non-blocking stream socket without raising SIGPIPE,
// across several calls when the socket buffer fills.
class FrameWriter {
 public:
  FrameWriter(std::string_view header, std::string_view payload)
      : header_(header), payload_(payload) {}
  IoStatus writeSome(int fd);
  std::size_t written() const { return written_; }
  bool finished() const { return written_ == header_.size() + payload_.size(); }

 private:
  std::string_view header_;
  std::string_view payload_;
  std::size_t written_ = 0;
};

// Reads up to `length` bytes into `out` without blocking; `got` counts what arrived.
IoStatus readSome(int fd, char* out, std::size_t length, std::size_t& got);

// One read of whatever has arrived, up to `capacity` bytes: Done when anything came (`got`).
IoStatus readAvailable(int fd, char* out, std::size_t capacity, std::size_t& got);

// The user id of the process at the other end of a connected AF_UNIX socket (SO_PEERCRED).
std::optional<uid_t> peerUid(int fd);

}  // namespace halvex::platform::socket_io
