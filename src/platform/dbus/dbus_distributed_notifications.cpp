#include <fmt/format.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QMap>
#include <QString>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dbus/dbus_post_receiver.h"
#include "platform/dbus/distributed_notifications.h"
#include "platform/dbus/post_reader.h"
#include "platform/log/system_log.h"
#include "platform/runloop/run_loop.h"

namespace halvex::platform {

namespace {

const QString kObjectPath = QStringLiteral("/com/halvex/DistributedNotifications");
const QString kInterface = QStringLiteral("com.halvex.DistributedNotifications");
const QString kMember = QStringLiteral("Post");

using StringMap = QMap<QString, QString>;

// The user info argument as Qt demarshalled it (a QDBusArgument for every container).
class DBusUserInfoEntries final : public UserInfoEntries {
 public:
  explicit DBusUserInfoEntries(QDBusArgument argument) : argument_(std::move(argument)) {}
  ~DBusUserInfoEntries() override {
    if (opened_) argument_.endMap();
  }

  QString signature() const override { return argument_.currentSignature(); }

  bool next(QString& key, QString& value) override {
    if (!opened_) {
      argument_.beginMap();
      opened_ = true;
    }
    if (argument_.atEnd()) return false;
    argument_.beginMapEntry();
    argument_ >> key >> value;
    argument_.endMapEntry();
    return true;
  }

 private:
  // Const: QDBusArgument reads through its const members (the others of the same names write).
  const QDBusArgument argument_;
  bool opened_ = false;
};

std::unique_ptr<UserInfoEntries> openDBusUserInfo(const QVariant& argument) {
  if (!argument.canConvert<QDBusArgument>()) return nullptr;
  return std::make_unique<DBusUserInfoEntries>(argument.value<QDBusArgument>());
}

QString newConnectionName() {
  static std::atomic<int> counter{0};
  return QStringLiteral("halvex-notifications-%1").arg(++counter);
}

// Main thread only: the observer list is touched from the caller and from the D-Bus delivery,
// both on the main thread. The bus may go away (a session bus restarted): the connection is then
// made again, with the same observers, once a bus answers at the address again.
class DBusDistributedNotificationCenter final : public DistributedNotificationCenter {
 public:
  // `connect` opens a connection of our own (not the shared session bus, see below) under the
  // name it is given. Every `retryInterval` the connection is checked (a flag, no call on the
  // bus) and, when it is gone, made again: only when `canRetry` (an address to try).
  using Connector = std::function<QDBusConnection(const QString& name)>;
  DBusDistributedNotificationCenter(Connector connect, bool canRetry,
                                    std::chrono::milliseconds retryInterval)
      : connect_(std::move(connect)) {
    qDBusRegisterMetaType<StringMap>();
    receiver_ = std::make_unique<DBusPostReceiver>([this](const QDBusMessage& m) { deliver(m); });
    attach();
    if (canRetry) {
      watch_ =
          std::make_unique<TimerSource>(kCommonModes, retryInterval, true, [this] { check(); });
      watch_->start();
    }
  }

  ~DBusDistributedNotificationCenter() override { detach(); }

  bool isAvailable() const override { return connected_; }

  void post(const std::string& name, const std::string& object, const UserInfo& userInfo) override {
    if (!connected_) return;
    StringMap map;
    for (const auto& [key, value] : userInfo) {
      map.insert(QString::fromStdString(key), QString::fromStdString(value));
    }
    QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, kInterface, kMember);
    signal << QString::fromStdString(name) << QString::fromStdString(object)
           << QVariant::fromValue(map);
    if (!bus_.send(signal)) {
      systemLog(fmt::format("distributed notification {} not sent: {}", name,
                            bus_.lastError().message().toStdString()));
    }
  }

  ObserverId addObserver(std::optional<std::string> name, Observer observer) override {
    const ObserverId id = ++lastId_;
    observers_.push_back({id, std::move(name), std::make_shared<Observer>(std::move(observer))});
    return id;
  }

  void removeObserver(ObserverId id) override {
    std::erase_if(observers_, [id](const Entry& entry) { return entry.id == id; });
  }

  std::string currentSender() const override { return currentSender_; }

 private:
  struct Entry {
    ObserverId id;
    std::optional<std::string> name;
    std::shared_ptr<Observer> observer;
  };

  void attach() {
    name_ = newConnectionName();
    bus_ = connect_(name_);
    if (!bus_.isConnected()) {
      logUnavailableOnce(bus_.lastError().message().toStdString());
      return detach();
    }
    // No sender filter: every process of the session may post, this one included.
    connected_ = bus_.connect(QString(), kObjectPath, kInterface, kMember, receiver_.get(),
                              SLOT(receive(QDBusMessage)));
    if (!connected_) {
      logUnavailableOnce(bus_.lastError().message().toStdString());
      return detach();
    }
    // The bus takes our match rule asynchronously. One round trip after it means the rule is in
    // force, so a post made once this centre exists is not missed (the main client may post as
    // soon as it sees us start).
    const QDBusMessage ping = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    bus_.call(ping, QDBus::Block, 2000);
  }

  void detach() {
    if (connected_) {
      bus_.disconnect(QString(), kObjectPath, kInterface, kMember, receiver_.get(),
                      SLOT(receive(QDBusMessage)));
    }
    connected_ = false;
    bus_ = QDBusConnection(QString());
    if (!name_.isEmpty()) QDBusConnection::disconnectFromBus(name_);
    name_.clear();
  }

  // A connection whose bus went away is dropped; without one, the address is tried again.
  void check() {
    if (connected_ && bus_.isConnected()) return;
    if (connected_) {
      systemLog("session bus lost, distributed notifications are off until it is back");
      detach();
    }
    attach();
    if (connected_) systemLog("session bus back, distributed notifications are on again");
  }

  // Anyone on the bus can emit this signal: its form and size are checked before use.
  void deliver(const QDBusMessage& message) {
    const std::optional<Post> post =
        readPost(message.signature(), message.arguments(), openDBusUserInfo);
    if (!post) return;
    // Observers may run nested loops that deliver further posts: restore the outer sender after.
    const std::string outerSender = std::exchange(currentSender_, message.service().toStdString());
    // Observers may add or remove observers: walk a copy, skipping those removed on the way.
    const std::vector<Entry> snapshot = observers_;
    for (const Entry& entry : snapshot) {
      if (entry.name && *entry.name != post->name) continue;
      const bool stillObserving = std::any_of(observers_.begin(), observers_.end(),
                                              [&](const Entry& e) { return e.id == entry.id; });
      if (stillObserving) (*entry.observer)(post->name, post->object, post->userInfo);
    }
    currentSender_ = outerSender;
  }

  static void logUnavailableOnce(const std::string& why) {
    static std::atomic<bool> logged{false};
    if (logged.exchange(true)) return;
    systemLog(fmt::format("no session bus, distributed notifications are off: {}", why));
  }

  Connector connect_;
  QDBusConnection bus_{QString()};
  QString name_;  // of our connection, while there is one
  std::unique_ptr<DBusPostReceiver> receiver_;
  std::unique_ptr<TimerSource> watch_;
  bool connected_ = false;
  ObserverId lastId_ = 0;
  std::vector<Entry> observers_;
  std::string currentSender_;  // of the post being delivered
};

}  // namespace

// A connection of our own, not QDBusConnection::sessionBus(): Qt suspends delivery on its shared
// connection until the event loop first runs, and then hands on the posts held meanwhile after
// ones that arrive later, so the main client's messages would be routed out of order. Without an
// address to try (none in the environment, or the "disabled:" one the start-up names when there is
// no bus) nothing is tried again: the library could launch a bus of its own.
std::unique_ptr<DistributedNotificationCenter> makeDBusDistributedNotificationCenter() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const bool canRetry = address && *address && !std::string_view(address).starts_with("disabled:");
  return std::make_unique<DBusDistributedNotificationCenter>(
      [](const QString& name) {
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
      },
      canRetry, kBusRetryInterval);
}

std::unique_ptr<DistributedNotificationCenter> makeDBusDistributedNotificationCenter(
    const std::string& address, std::chrono::milliseconds retryInterval) {
  return std::make_unique<DBusDistributedNotificationCenter>(
      [address = QString::fromStdString(address)](const QString& name) {
        return QDBusConnection::connectToBus(address, name);
      },
      true, retryInterval);
}

}  // namespace halvex::platform
