#pragma once

// The main client's listening port, served by a thread of the test: it records every request the
// companion sends, in order, and answers each with an empty reply, or holds the replies back until
// told to answer.

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ipc/port_frame.h"

namespace halvex::test {

class StandInMainClient {
 public:
  StandInMainClient(const std::string& socketPath, bool answers) : answering_(answers) {
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    listening_ = ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 ::listen(listenFd_, 128) == 0;
    thread_ = std::thread([this] { run(); });
  }
  ~StandInMainClient() {
    stop_ = true;
    thread_.join();
    for (auto& [fd, connection] : connections_) ::close(fd);
    ::close(listenFd_);
  }
  StandInMainClient(const StandInMainClient&) = delete;
  StandInMainClient& operator=(const StandInMainClient&) = delete;

  bool listening() const { return listening_; }
  // From now on every request is answered, those held back included.
  void startAnswering() { answering_ = true; }
  std::vector<std::string> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  std::size_t requestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
  }

 private:
  struct Connection {
    std::string buffer;
    int owed = 0;  // replies held back
  };

  void run() {
    while (!stop_) {
      std::vector<pollfd> fds{{listenFd_, POLLIN, 0}};
      for (const auto& [fd, connection] : connections_) fds.push_back({fd, POLLIN, 0});
      ::poll(fds.data(), fds.size(), 20);
      if (fds[0].revents & POLLIN) acceptAll();
      for (std::size_t i = 1; i < fds.size(); ++i) {
        if (fds[i].revents) readFrom(fds[i].fd);
      }
      if (answering_) {
        for (auto& [fd, connection] : connections_) {
          for (; connection.owed > 0; --connection.owed) reply(fd);
        }
      }
    }
  }

  void acceptAll() {
    for (;;) {
      const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      connections_[fd];
    }
  }

  void readFrom(int fd) {
    Connection& connection = connections_[fd];
    char chunk[65536];
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
      ::close(fd);
      connections_.erase(fd);
      return;
    }
    if (n < 0) return;
    connection.buffer.append(chunk, std::size_t(n));
    namespace frame = platform::port_frame;
    while (connection.buffer.size() >= frame::kRequestHeaderBytes) {
      const std::size_t length = frame::loadU32(connection.buffer.data() + 8);
      if (connection.buffer.size() < frame::kRequestHeaderBytes + length) break;
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(connection.buffer.substr(frame::kRequestHeaderBytes, length));
      }
      connection.buffer.erase(0, frame::kRequestHeaderBytes + length);
      if (answering_)
        reply(fd);
      else
        ++connection.owed;
    }
  }

  static void reply(int fd) {
    const char empty[4] = {0, 0, 0, 0};
    (void)!::send(fd, empty, sizeof empty, MSG_NOSIGNAL);
  }

  int listenFd_ = -1;
  bool listening_ = false;
  std::atomic<bool> answering_;
  std::atomic<bool> stop_{false};
  std::map<int, Connection> connections_;  // the thread's own
  mutable std::mutex mutex_;               // guards requests_
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace halvex::test
