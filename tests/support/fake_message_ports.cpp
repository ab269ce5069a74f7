#include "support/fake_message_ports.h"

namespace halvex::test {

using platform::SendOutcome;
using platform::SendStatus;

SendOutcome FakeRemotePort::outcome(SendStatus status, bool delivered) {
  SendOutcome result;
  result.status = status;
  result.delivered = delivered;
  return result;
}

SendOutcome FakeRemotePort::send(std::int32_t messageId, std::string_view bytes,
                                 std::chrono::milliseconds sendTimeout,
                                 std::chrono::milliseconds replyTimeout) {
  // As the real port does: the caller may drop its last reference from inside the wait.
  const auto keep = weak_from_this().lock();
  sent.emplace_back(messageId, std::string(bytes));
  timeouts.emplace_back(sendTimeout, replyTimeout);
  if (!valid) return outcome(SendStatus::InvalidPort, false);
  if (onSend) {
    auto hook = onSend;  // the hook may replace itself
    hook(messageId, bytes);
  }
  if (!scripted.empty()) {
    SendOutcome next = scripted.front();
    scripted.pop_front();
    return next;
  }
  SendOutcome success = outcome(SendStatus::Success, true);
  success.reply = defaultReply;
  return success;
}

FakeLocalPort::~FakeLocalPort() {
  if (onDestroyed) onDestroyed();
}

std::string FakeLocalPort::deliver(std::int32_t messageId, std::string_view bytes) {
  auto callback = callback_;
  return callback(messageId, bytes);
}

platform::CreateResult FakeMessagePortService::createLocal(const std::string& name,
                                                           platform::LocalPort::Callback callback) {
  createdNames.push_back(name);
  if (createFailure) return {*createFailure, nullptr, "fake failure"};
  auto port = std::make_unique<FakeLocalPort>(name, std::move(callback));
  lastLocal = port.get();
  port->onDestroyed = [this, raw = port.get(), alive = std::weak_ptr<bool>(alive_)] {
    if (!alive.expired() && lastLocal == raw) lastLocal = nullptr;
  };
  return {platform::CreateStatus::Created, std::move(port), {}};
}

std::shared_ptr<platform::RemotePort> FakeMessagePortService::connectRemote(
    const std::string& name) {
  connectRequests.push_back(name);
  if (!remoteAvailable) return nullptr;
  auto port = std::make_shared<FakeRemotePort>(name, remoteValidOnConnect);
  port->peerPid = remotePeerPid;
  if (onConnect) onConnect(*port);
  lastRemote = port;
  return port;
}

}  // namespace halvex::test
