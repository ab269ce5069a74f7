#include "peer.h"

#include <fmt/format.h>

#include <QTimer>

#include "platform/runloop/run_loop.h"
#include "shell/link/link_constants.h"

using namespace halvex;

std::string describeFailure(platform::SendStatus status, std::chrono::milliseconds replyTimeout) {
  switch (status) {
    case platform::SendStatus::Success:
      return "sent";
    case platform::SendStatus::SendTimeout:
      return "the companion did not take the request within 1 s";
    case platform::SendStatus::ReplyTimeout:
      return fmt::format(
          "no reply within {:g} s (a request that waits for the user, such as the sharing "
          "warning, is answered only when its window closes: see --timeout)",
          double(replyTimeout.count()) / 1000);
    case platform::SendStatus::InvalidPort:
      return "the companion's port is closed";
    case platform::SendStatus::TransportError:
      return "the connection to the companion failed";
    case platform::SendStatus::BecameInvalid:
      return "the companion hung up before it replied (did it exit?)";
  }
  return "unknown failure";
}

Peer::Peer(PeerOptions options, std::ostream& out)
    : options_(std::move(options)),
      out_(out),
      ports_(platform::makeUnixMessagePortService()),
      notifications_(platform::makeDBusDistributedNotificationCenter()) {}

Peer::~Peer() {
  if (observer_) notifications_->removeObserver(observer_);
}

bool Peer::startListening() {
  platform::CreateResult created = ports_->createLocal(
      link::kRemotePortName,
      [this](std::int32_t id, std::string_view request) { return answer(id, request); });
  if (created.status != platform::CreateStatus::Created) {
    out_ << "cannot listen on " << link::kRemotePortName << ": " << created.detail << std::endl;
    return false;
  }
  listener_ = std::move(created.port);
  observer_ = notifications_->addObserver(
      std::string(link::kFallbackNotificationName),
      [this](const std::string&, const std::string& object, const platform::UserInfo& info) {
        const auto text = info.find(link::kFallbackMessageKey);
        if (object != link::kFallbackOwnObject || text == info.end()) return;
        out_ << "fallback:\n" << text->second << std::endl;
      });
  out_ << "listening on " << link::kRemotePortName << std::endl;
  return true;
}

std::string Peer::answer(std::int32_t messageId, std::string_view request) {
  out_ << "request " << messageId << ":\n" << request << std::endl;
  if (!options_.slowReplyTo.empty() && request.find(options_.slowReplyTo) != std::string::npos) {
    // A slow main client: the companion's send stays waiting while other messages go on.
    platform::NestedWait wait;
    wait.run(options_.slowReplyDelay);
    out_ << "answered slowly" << std::endl;
  }
  // The companion ignores what the main client answers; an acknowledgement is enough.
  return "ok";
}

int Peer::sendAll() {
  int failed = 0;
  for (const std::string& text : options_.messages)
    if (!sendOne(text)) ++failed;
  return failed;
}

void Peer::sendPaced(std::chrono::milliseconds interval, bool repeat,
                     std::function<void(int failed)> finished) {
  sendPacedFrom(0, interval, repeat, 0, std::move(finished));
}

void Peer::sendPacedFrom(std::size_t index, std::chrono::milliseconds interval, bool repeat,
                         int failed, std::function<void(int)> finished) {
  if (index >= options_.messages.size()) {
    if (!repeat || options_.messages.empty()) {
      finished(failed);
      return;
    }
    index = 0;
  }
  if (!sendOne(options_.messages[index])) ++failed;
  // A single shot armed after the send returned: a send's nested loop never meets the next tick.
  QTimer::singleShot(
      interval, [this, index, interval, repeat, failed, finished = std::move(finished)]() mutable {
        sendPacedFrom(index + 1, interval, repeat, failed, std::move(finished));
      });
}

bool Peer::sendOne(const std::string& text) {
  if (options_.fallback) {
    if (!notifications_->isAvailable()) {
      out_ << "no session bus: fallback unavailable" << std::endl;
      return false;
    }
    notifications_->post(link::kFallbackNotificationName, link::kFallbackMainClientObject,
                         {{link::kFallbackMessageKey, text}});
    out_ << "posted: " << text << std::endl;
    return true;
  }
  if (!companion_ || !companion_->isValid())
    companion_ = ports_->connectRemote(link::kLocalPortName);
  if (!companion_) {
    out_ << "no companion listening on " << link::kLocalPortName << std::endl;
    return false;
  }
  const std::shared_ptr<platform::RemotePort> port = companion_;
  const platform::SendOutcome outcome =
      port->send(options_.messageId, text, std::chrono::seconds(1), options_.replyTimeout);
  if (outcome.status != platform::SendStatus::Success) {
    out_ << "send failed: " << describeFailure(outcome.status, options_.replyTimeout) << " ("
         << outcome.code() << ")" << std::endl;
    return false;
  }
  out_ << "reply: " << outcome.reply.value_or(std::string()) << std::endl;
  return true;
}
