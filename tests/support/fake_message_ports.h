#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ipc/message_port.h"

namespace halvex::test {

// A remote port whose sends return scripted outcomes. Main thread only.
class FakeRemotePort final : public platform::RemotePort,
                             public std::enable_shared_from_this<FakeRemotePort> {
 public:
  explicit FakeRemotePort(std::string name, bool valid = true)
      : valid(valid), name_(std::move(name)) {}

  bool valid;
  // Outcomes handed out by send() in order; once empty, every send succeeds with `defaultReply`.
  std::deque<platform::SendOutcome> scripted;
  std::string defaultReply = "ok";
  // Runs inside send(), before its outcome is taken: stands in for what the run loop would do
  // during the wait (messages arriving, nested sends, the port being dropped).
  std::function<void(std::int32_t messageId, std::string_view bytes)> onSend;
  // Every request given to send(), also those that fail (id, bytes).
  std::vector<std::pair<std::int32_t, std::string>> sent;
  std::vector<std::pair<std::chrono::milliseconds, std::chrono::milliseconds>> timeouts;

  const std::string& name() const override { return name_; }
  bool isValid() const override { return valid; }
  platform::SendOutcome send(std::int32_t messageId, std::string_view bytes,
                             std::chrono::milliseconds sendTimeout,
                             std::chrono::milliseconds replyTimeout) override;
  void invalidate() override { valid = false; }
  std::optional<int> peerProcessId() const override { return peerPid; }
  // What the kernel would name as the listener's process.
  std::optional<int> peerPid;

  // Script helpers.
  static platform::SendOutcome outcome(platform::SendStatus status, bool delivered);

 private:
  std::string name_;
};

// A listening port; the test delivers requests itself.
class FakeLocalPort final : public platform::LocalPort {
 public:
  FakeLocalPort(std::string name, Callback callback)
      : name_(std::move(name)), callback_(std::move(callback)) {}
  ~FakeLocalPort() override;

  const std::string& name() const override { return name_; }
  // Runs the callback as a request from the peer would; returns the reply.
  std::string deliver(std::int32_t messageId, std::string_view bytes);
  // Cleared when the port is destroyed (see FakeMessagePortService::lastLocal).
  std::function<void()> onDestroyed;

 private:
  std::string name_;
  Callback callback_;
};

class FakeMessagePortService final : public platform::MessagePortService {
 public:
  // connectRemote finds a listener only while this holds.
  bool remoteAvailable = true;
  // Whether a port returned by connectRemote starts valid.
  bool remoteValidOnConnect = true;
  // When set, createLocal fails with this status (NameInUse, UnsafeDirectory, ...).
  std::optional<platform::CreateStatus> createFailure;
  // The listener's process id on every port connectRemote hands out.
  std::optional<int> remotePeerPid;
  // Configures each port before connectRemote returns it (scripts, hooks).
  std::function<void(FakeRemotePort&)> onConnect;

  // The port created last (nullptr once it is destroyed) and the remote port handed out last.
  FakeLocalPort* lastLocal = nullptr;
  std::shared_ptr<FakeRemotePort> lastRemote;
  std::vector<std::string> createdNames;
  std::vector<std::string> connectRequests;

  FakeMessagePortService() = default;
  FakeMessagePortService(const FakeMessagePortService&) = delete;
  FakeMessagePortService& operator=(const FakeMessagePortService&) = delete;

  platform::CreateResult createLocal(const std::string& name,
                                     platform::LocalPort::Callback callback) override;
  std::shared_ptr<platform::RemotePort> connectRemote(const std::string& name) override;
  std::optional<int> requestPeerProcessId() const override { return requestPeerPid; }
  // The process named as the sender of every request delivered on the local port.
  std::optional<int> requestPeerPid;

 private:
  // Lets a port that outlives the service skip clearing lastLocal.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace halvex::test
