#include "shell/link/app_communication_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <mutex>

#include "platform/log/system_log.h"
#include "platform/process/linux_process_service.h"
#include "shell/link/link_constants.h"
#include "shell/link/log_abbreviation.h"
#include "shell/log/ui_log.h"
#include "shell/message/action_codes.h"
#include "shell/message/json_codec.h"
#include "shell/message/json_value.h"
#include "shell/message/utf8.h"
#include "shell/message/value_readers.h"

using namespace halvex;

namespace {

// The process-wide instance; created once, on the main thread, and never destroyed: it holds
// sockets and Qt objects that must not be torn down by static destructors after the application
// object is gone.
AppCommunicationManager*& sharedSlot() {
  static AppCommunicationManager* instance = nullptr;
  return instance;
}
std::once_flag sharedOnce;

LinkServices linuxServices() {
  LinkServices services;
  services.ports = platform::makeUnixMessagePortService();
  services.notifications = platform::makeDBusDistributedNotificationCenter();
  services.processes = std::make_unique<platform::LinuxProcessService>();
  return services;
}

// The serialiser writes the member as `"ActionKey" : 208`: that text marks the microphone-level
// query, which is neither written to the system log nor sent through the fallback.
bool carriesMicLevelKey(std::string_view text) {
  static const std::string marker = fmt::format("\"ActionKey\" : {}", int(HXActionKeyMicLevel));
  return text.find(marker) != std::string_view::npos;
}

}  // namespace

AppCommunicationManager& AppCommunicationManager::shareInstance() {
  std::call_once(sharedOnce, [] {
    if (!sharedSlot()) sharedSlot() = new AppCommunicationManager(linuxServices());
  });
  return *sharedSlot();
}

bool AppCommunicationManager::createSharedInstance(LinkServices services) {
  bool created = false;
  std::call_once(sharedOnce, [&] {
    sharedSlot() = new AppCommunicationManager(std::move(services));
    created = true;
  });
  return created;
}

AppCommunicationManager::AppCommunicationManager(LinkServices services)
    : services_(std::move(services)) {
  _addCFNotificationObserver();
  const WindowTargets& targets = services_.targets;
  if (targets.makeShareSelect) _shareSelectWC = targets.makeShareSelect();
  // Creating the cover window's manager loads its window at once.
  (void)screenCapture();
  _isOnBangsScreen = false;
  if (targets.makeAnnotationBar) _annotationBarWC = targets.makeAnnotationBar();
  if (targets.makeLittleWindow) _moreLittleWC = targets.makeLittleWindow();
  if (targets.makeIncomingNotice) _incomingNoticeWindowController = targets.makeIncomingNotice();

  _statusLogTimer = std::make_unique<platform::TimerSource>(
      platform::kCommonModes, link::kStatusLogInterval, true,
      [] { UILogImpl("UI", UILogLevelInfo, "Status => live"); });
  _statusLogTimer->start(platform::Clock::Duration::zero());
  heldRoutingTimer_ = std::make_unique<platform::TimerSource>(
      platform::kCommonModes, platform::Clock::Duration::zero(), false,
      [this] { routeOneHeldMessage(); });
}

AppCommunicationManager::~AppCommunicationManager() {
  *alive_ = false;
  if (_statusLogTimer) _statusLogTimer->cancel();
  if (heldRoutingTimer_) heldRoutingTimer_->cancel();
  _removeObserver();
  if (services_.notifications && fallbackObserver_)
    services_.notifications->removeObserver(fallbackObserver_);
}

void AppCommunicationManager::_addCFNotificationObserver() {
  if (!services_.notifications) return;
  fallbackObserver_ = services_.notifications->addObserver(
      std::string(link::kFallbackNotificationName),
      [this](const std::string& name, const std::string& object,
             const platform::UserInfo& userInfo) {
        _mCFNotificationCallback(name, object, userInfo);
      });
}

AppCommunicationManager::ListenResult AppCommunicationManager::startListenning() {
  // A listener that is still open is closed first: its socket name is taken again below.
  mMsgPortListenner.reset();
  platform::CreateResult result = services_.ports->createLocal(
      link::kLocalPortName, [this](std::int32_t messageId, std::string_view request) {
        return onRecvMessageCallBack(messageId, request);
      });
  if (result.status != platform::CreateStatus::Created) {
    UILogImpl("UI", UILogLevelError, "AppCommu:MessagePort: local messagePort create failed:{}",
              result.detail);
    return result.status == platform::CreateStatus::NameInUse ? ListenResult::NameInUse
                                                              : ListenResult::Failed;
  }
  mMsgPortListenner = std::move(result.port);
  mMsgPortListenner->protectPeer([this] { return mainClientProcessId(); });
  UILogImpl("UI", UILogLevelInfo, "start listenning");
  return ListenResult::Listening;
}

void AppCommunicationManager::endLisenning() { mMsgPortListenner.reset(); }

std::optional<int> AppCommunicationManager::mainClientProcessId() {
  // The connection the next send would use anyway: made now when there is none yet.
  if (!_remoteMsgPort || !_remoteMsgPort->isValid())
    _remoteMsgPort = services_.ports->connectRemote(link::kRemotePortName);
  return _remoteMsgPort ? _remoteMsgPort->peerProcessId() : std::nullopt;
}

std::string AppCommunicationManager::onRecvMessageCallBack(std::int32_t messageId,
                                                           std::string_view request) {
  constexpr std::string_view kReplyHead = "i have receive:";
  std::string reply(kReplyHead);
  if (request.empty() || messageId == link::kOutgoingMessageId) {
    reply += "(null)";
    return reply;
  }
  const std::optional<int> sender = services_.ports->requestPeerProcessId();
  if (!message::isValidUtf8(request)) {
    // Routed as an empty message: the watch, the notch flag and the receive log still act.
    _handleMessage(std::nullopt, sender);
    reply += "(null)";
    return reply;
  }
  _handleMessage(request, sender);
  reply += request;
  return reply;
}

void AppCommunicationManager::_mCFNotificationCallback(const std::string& name,
                                                       const std::string& object,
                                                       const platform::UserInfo& userInfo) {
  if (object != link::kFallbackMainClientObject || name != link::kFallbackNotificationName) return;
  const auto text = userInfo.find(link::kFallbackMessageKey);
  if (text == userInfo.end()) return;
  UILogImpl("UI", UILogLevelInfo, "AppCommu:CFNotification: receive msg is:{}",
            link::abbreviatedForLog(text->second));
  _handleMessage(text->second, std::nullopt, services_.notifications->currentSender());
}

void AppCommunicationManager::_handleMessage(std::optional<std::string_view> text,
                                             std::optional<int> sender, std::string poster) {
  if (mustHoldMessage(sender)) return holdMessage(text, sender, std::move(poster));
  routeNow(text);
}

bool AppCommunicationManager::mustHoldMessage(std::optional<int> sender) const {
  // Outside a wait, messages held earlier go first.
  if (nestedSends_ == 0) return !heldMessages_.empty();
  if (nestedSends_ >= link::kMaxNestedSends) return true;
  // Inside a wait only the process being waited on is served: it may send to us before it answers
  // (and must not deadlock), while every other peer's message, a fallback post included (it names
  // no process), waits until the stack has unwound. Its own held messages keep their order.
  const bool fromWaitedPeer =
      sender && std::find(waitedPeers_.begin(), waitedPeers_.end(), sender) != waitedPeers_.end();
  if (!fromWaitedPeer) return true;
  return std::any_of(heldMessages_.begin(), heldMessages_.end(),
                     [&](const HeldMessage& held) { return held.sender == sender; });
}

void AppCommunicationManager::holdMessage(std::optional<std::string_view> text,
                                          std::optional<int> sender, std::string poster) {
  const std::size_t size = text ? text->size() : 0;
  std::size_t* posterBytes = poster.empty() ? nullptr : &heldBytesByPoster_[poster];
  if (heldMessageBytes_ + size > link::kMaxHeldMessageBytes ||
      (posterBytes && *posterBytes + size > link::kMaxHeldBytesPerPoster)) {
    UILogImpl("UI", UILogLevelError,
              "AppCommu: {} messages held while sends wait ({} bytes{}), message of {} bytes "
              "dropped",
              heldMessages_.size(), posterBytes ? *posterBytes : heldMessageBytes_,
              posterBytes ? " from its sender" : "", size);
    if (posterBytes && *posterBytes == 0) heldBytesByPoster_.erase(poster);
    return;
  }
  if (posterBytes) *posterBytes += size;
  heldMessages_.push_back({text ? std::optional<std::string>(*text) : std::nullopt, sender,
                           std::move(poster), platform::pauseCurrentPeer()});
  heldMessageBytes_ += size;
  scheduleHeldMessages();
}

// From a turn of the loop of its own, not from the send that unwinds: its caller is still in the
// middle of its own work, which must not see other messages routed under it.
void AppCommunicationManager::scheduleHeldMessages() {
  if (heldMessages_.empty() || nestedSends_ > 0 || heldRoutingTimer_->isActive()) return;
  heldRoutingTimer_->start(platform::Clock::Duration::zero());
}

void AppCommunicationManager::routeOneHeldMessage() {
  // A send that still waits takes this up again when it returns.
  if (heldMessages_.empty() || nestedSends_ > 0) return;
  std::optional<std::string> text = std::move(heldMessages_.front().text);
  const std::size_t size = text ? text->size() : 0;
  if (const auto poster = heldBytesByPoster_.find(heldMessages_.front().poster);
      poster != heldBytesByPoster_.end()) {
    poster->second -= std::min(poster->second, size);
    if (poster->second == 0) heldBytesByPoster_.erase(poster);
  }
  heldMessages_.pop_front();  // its peer reads on
  heldMessageBytes_ -= std::min(heldMessageBytes_, size);
  routeNow(text);
  scheduleHeldMessages();
}

void AppCommunicationManager::routeNow(std::optional<std::string_view> text) {
  _startAppObserver();
  JsonValue message = dictionaryWithJsonString(text);
  if (!message.is_object()) message = JsonValue::object();
  _isOnBangsScreen = message::readBool(message::member(message, kIsOnBangsScreen));
  const std::int64_t key = message::readInt64(message::member(message, kActionKey));
  if (key != HXActionKeyMicLevel)
    UILogImpl("UI", UILogLevelInfo, "receive message is:{}",
              text ? link::abbreviatedForLog(*text) : std::string("(null)"));
  route(message);
}

JsonValue AppCommunicationManager::dictionaryWithJsonString(
    std::optional<std::string_view> text) const {
  if (!text) return JsonValue();
  std::string error;
  JsonValue value = message::decodeJson(*text, &error);
  if (value.is_discarded()) {
    platform::systemLog(fmt::format("json解析失败：{}", error));
    return JsonValue();
  }
  return value;
}

std::optional<std::string> AppCommunicationManager::_convertToJsonData(
    const JsonValue& message) const {
  return message::writePretty(message);
}

void AppCommunicationManager::sendMessageToMainApp(const JsonValue& message) {
  if (auto text = _convertToJsonData(message))
    (void)sendMessageToDameonWith(text, link::kOutgoingMessageId);
}

void AppCommunicationManager::sendLogToMainApp(const std::optional<std::string>& text) {
  if (text) shareInstance().sendLog(*text);
}

void AppCommunicationManager::sendLog(const std::string& text) {
  sendMessageToMainApp(
      {{kActionTarget, HXActionTargetApp}, {kActionType, HXActionTypeLog}, {kActionValue, text}});
}

std::optional<std::string> AppCommunicationManager::sendMessageToDameonWith(
    const std::optional<std::string>& text, std::int32_t msgID) {
  if (!text) return std::nullopt;
  bool logged = false;
  // The cached port is not probed before each send (that would cost a system call on every
  // message): a main client that went away since the last send shows up as a write refused
  // before anything was delivered, and the port is then found invalid and connected anew, once.
  for (int attempt = 0;; ++attempt) {
    if (_remoteMsgPort && !_remoteMsgPort->isValid()) {
      UILogImpl("UI", UILogLevelError,
                "AppCommu:MessagePort: remote messagePort is invalid! msg:{}", *text);
      _remoteMsgPort.reset();
    }
    const bool reused = _remoteMsgPort != nullptr;
    if (!_remoteMsgPort) {
      _remoteMsgPort = services_.ports->connectRemote(link::kRemotePortName);
      if (!_remoteMsgPort) {
        UILogImpl("UI", UILogLevelError,
                  "AppCommu:MessagePort: remote messagePort create failed! msg:{}", *text);
        _sendMessageThroughCFNotification(*text);
        return std::nullopt;
      }
      if (!_remoteMsgPort->isValid()) {
        UILogImpl("UI", UILogLevelError,
                  "AppCommu:MessagePort: remote messagePort create invalid! msg:{}", *text);
        _sendMessageThroughCFNotification(*text);
        return std::nullopt;
      }
    }
    if (!logged && !carriesMicLevelKey(*text))
      platform::systemLog(fmt::format("AppCommu:MessagePort: send msg is :{}", *text));
    logged = true;

    // Our own reference: a nested send inside the wait may drop the cached port.
    const std::shared_ptr<platform::RemotePort> port = _remoteMsgPort;
    ++nestedSends_;
    waitedPeers_.push_back(port->peerProcessId());
    const platform::SendOutcome outcome =
        port->send(msgID, *text, link::kSendTimeout,
                   std::clamp(services_.replyTimeout, std::chrono::milliseconds(1),
                              std::chrono::milliseconds(link::kReplyTimeout)));
    waitedPeers_.pop_back();
    --nestedSends_;
    scheduleHeldMessages();
    if (outcome.status == platform::SendStatus::Success) return std::string("end");

    if (outcome.status == platform::SendStatus::InvalidPort && !outcome.delivered && reused &&
        attempt == 0) {
      UILogImpl("UI", UILogLevelError,
                "AppCommu:MessagePort: remote messagePort is invalid! msg:{}", *text);
      if (_remoteMsgPort == port) _remoteMsgPort.reset();
      continue;
    }
    UILogImpl("UI", UILogLevelDebug, "AppCommu:MessagePort: remote messagePort send failed:{}",
              outcome.code());
    if (outcome.delivered && !outcome.closedUnanswered) {
      // The main client has the request and may still act on it (it is slow, or it began to
      // answer); microphone, camera and stop-share are toggles, so a second delivery through the
      // fallback would undo or repeat them.
      UILogImpl("UI", UILogLevelWarning,
                "AppCommu:MessagePort: request delivered without reply, not sent again:{}", *text);
      return std::nullopt;
    }
    if (outcome.closedUnanswered) {
      // The main client hung up before a byte of its reply: it died (or dropped the connection)
      // while the request was in its hands, and most likely never handled it. Losing the message
      // (a hang-up, a stop-share) is worse than the rare duplicate of a client that acted and then
      // died before answering.
      UILogImpl("UI", UILogLevelWarning,
                "AppCommu:MessagePort: main client closed the connection before answering, sent "
                "through the fallback:{}",
                *text);
      if (_remoteMsgPort == port) _remoteMsgPort.reset();
    }
    _sendMessageThroughCFNotification(*text);
    return std::nullopt;
  }
}

void AppCommunicationManager::_sendMessageThroughCFNotification(const std::string& text) {
  if (carriesMicLevelKey(text)) {
    if (cfLogCount % link::kMicLevelDropLogEvery == 0)
      UILogImpl("UI", UILogLevelInfo, "AppCommu:CFNotification: not send msg is:{}", text);
    if (++cfLogCount > link::kMicLevelDropCounterWrap) cfLogCount = 0;
    return;
  }
  UILogImpl("UI", UILogLevelInfo, "AppCommu:CFNotification: send msg is:{}", text);
  if (!services_.notifications) return;
  services_.notifications->post(link::kFallbackNotificationName, link::kFallbackOwnObject,
                                {{link::kFallbackMessageKey, text}});
}
