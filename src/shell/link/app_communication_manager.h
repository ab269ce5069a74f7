#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbus/distributed_notifications.h"
#include "platform/ipc/message_port.h"
#include "platform/process/process_service.h"
#include "platform/runloop/run_loop.h"
#include "shell/link/link_constants.h"
#include "shell/link/window_targets.h"
#include "shell/message/json_value_fwd.h"

// What the link is built from; tests hand it fakes.
struct LinkServices {
  std::unique_ptr<halvex::platform::MessagePortService> ports;
  std::unique_ptr<halvex::platform::DistributedNotificationCenter> notifications;
  std::unique_ptr<halvex::platform::ProcessService> processes;
  WindowTargets targets;
  // How long a send waits for the main client's reply. Only a shorter wait is taken (tests that
  // run the program against a main client that never answers).
  std::chrono::milliseconds replyTimeout = halvex::link::kReplyTimeout;
};

// The spine of the process: listens for the main client's messages on the local port and on the
// fallback notification, routes each by target and type to the window controllers, sends every
// outgoing message back (with the same fallback), answers process-level requests itself and
// watches the main client for termination. Main thread only; one instance for the process.
class AppCommunicationManager {
 public:
  // The process-wide instance. The first call creates it: with the services given to
  // createSharedInstance() when that ran first, else with the Linux services and no windows.
  static AppCommunicationManager& shareInstance();
  // Creates the process-wide instance from `services`; false when it exists already.
  static bool createSharedInstance(LinkServices services);

  explicit AppCommunicationManager(LinkServices services);
  ~AppCommunicationManager();
  AppCommunicationManager(const AppCommunicationManager&) = delete;
  AppCommunicationManager& operator=(const AppCommunicationManager&) = delete;

  enum class ListenResult { Listening, NameInUse, Failed };
  ListenResult startListenning();
  void endLisenning();

  // Sends a JSON text to the main client and waits for its reply; "end" when it was answered.
  std::optional<std::string> sendMessageToDameonWith(const std::optional<std::string>& text,
                                                     std::int32_t msgID);
  void sendMessageToMainApp(const JsonValue& message);
  static void sendLogToMainApp(const std::optional<std::string>& text);
  bool isOnBangsScreenMac() const { return _isOnBangsScreen; }

  std::optional<std::string> _convertToJsonData(const JsonValue& message) const;
  JsonValue dictionaryWithJsonString(std::optional<std::string_view> text) const;

  // The local port's callback: routes the request (unless its id is 33 or it has no data) and
  // returns the reply bytes.
  std::string onRecvMessageCallBack(std::int32_t messageId, std::string_view request);
  // The fallback observer's callback.
  void _mCFNotificationCallback(const std::string& name, const std::string& object,
                                const halvex::platform::UserInfo& userInfo);
  // A text from either channel; none for request bytes that are not UTF-8. `sender` is the
  // process that sent it when the kernel names it (port requests). While a send waits, only what
  // the process being waited on sends is routed (up to the nesting limit); everything else is held
  // and routed once the sends have unwound, one message per turn of the loop.
  void _handleMessage(std::optional<std::string_view> text,
                      std::optional<int> sender = std::nullopt, std::string poster = {});

  // For tests: the content bar, once the first show created it.
  ContentBarTarget* contentBarForTests() const { return _contentBarWC.get(); }
  int fallbackDropCountForTests() const { return cfLogCount; }
  std::size_t heldMessageCountForTests() const { return heldMessages_.size(); }

 private:
  void _addCFNotificationObserver();
  void _sendMessageThroughCFNotification(const std::string& text);
  void route(const JsonValue& message);
  void routeNow(std::optional<std::string_view> text);
  bool mustHoldMessage(std::optional<int> sender) const;
  void holdMessage(std::optional<std::string_view> text, std::optional<int> sender,
                   std::string poster);
  void scheduleHeldMessages();
  void routeOneHeldMessage();
  // The process listening on the main client's port (the kernel's word), when there is one.
  std::optional<int> mainClientProcessId();
  void routeApp(std::int64_t type, const JsonValue& message);
  void routeContentBar(std::int64_t type, const JsonValue& message);
  void routeAnnotationBar(std::int64_t type, const JsonValue& message);
  void routeShareSelect(std::int64_t type, const JsonValue& message);
  void routeLittleWindow(std::int64_t type, const JsonValue& message);
  void routeScreenCapture(std::int64_t type, const JsonValue& message);
  void sendLog(const std::string& text);
  ScreenCaptureTarget* screenCapture() const;
  ChatTarget* chat() const;

  // Main-client watch.
  void _startAppObserver();
  // The main client's process: the listener on its port when that has the watched identifier's
  // executable, else the one process with that executable; nullopt when there is none or several.
  std::optional<halvex::platform::ProcessId> _mainClientProcess();
  void _observerAppBeClosed();
  void _removeObserver();
  void setObservedApp(const JsonValue& message);

  LinkServices services_;
  std::unique_ptr<halvex::platform::LocalPort> mMsgPortListenner;
  std::shared_ptr<halvex::platform::RemotePort> _remoteMsgPort;
  std::unique_ptr<ContentBarTarget> _contentBarWC;
  std::optional<std::string> _observerAppID;
  std::unique_ptr<halvex::platform::TerminationWatch> _runningApp;
  std::unique_ptr<ShareSelectTarget> _shareSelectWC;
  std::unique_ptr<AnnotationBarTarget> _annotationBarWC;
  std::unique_ptr<LittleWindowTarget> _moreLittleWC;
  std::unique_ptr<IncomingNoticeTarget> _incomingNoticeWindowController;
  std::unique_ptr<halvex::platform::TimerSource> _statusLogTimer;
  bool _isOnBangsScreen = false;
  halvex::platform::DistributedNotificationCenter::ObserverId fallbackObserver_ = 0;
  // Texts the fallback dropped (the microphone-level query); only every 40th drop is logged.
  int cfLogCount = 0;
  // Sends to the main client waiting inside one another, and the messages held meanwhile.
  int nestedSends_ = 0;
  // The process listening on the port each waiting send waits on (innermost last), when known:
  // inside a wait only what it sends is routed, so that no other peer can keep the stack from
  // unwinding to the loop that delivers the user's input.
  std::vector<std::optional<int>> waitedPeers_;
  // A held message keeps its peer paused (when it came through the port): a peer that floods
  // requests whose handling sends is slowed to the pace they are routed at, and a message of
  // another peer waits behind at most one message of each.
  struct HeldMessage {
    std::optional<std::string> text;
    std::optional<int> sender;
    std::string poster;  // the fallback sender, for posts
    halvex::platform::PeerPause peerPause;
  };
  std::deque<HeldMessage> heldMessages_;
  std::size_t heldMessageBytes_ = 0;
  std::map<std::string, std::size_t> heldBytesByPoster_;
  // Routes the held messages one per turn of the loop once no send waits, so that input, timers
  // and other peers get their turns between them.
  std::unique_ptr<halvex::platform::TimerSource> heldRoutingTimer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
