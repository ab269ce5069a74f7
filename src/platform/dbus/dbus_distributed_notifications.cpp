#include <fmt/format.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QMap>
#include <QString>
#include <atomic>
#include <vector>

#include "platform/dbus/dbus_post_receiver.h"
#include "platform/dbus/distributed_notifications.h"
#include "platform/log/system_log.h"

namespace halvex::platform {

namespace {

const QString kObjectPath = QStringLiteral("/com/halvex/DistributedNotifications");
const QString kInterface = QStringLiteral("com.halvex.DistributedNotifications");
const QString kMember = QStringLiteral("Post");
const QString kSignature = QStringLiteral("ssa{ss}");

// A post is as large as the link's largest message, plus its names; anything bigger is dropped.
constexpr qsizetype kMaxPostBytes = qsizetype{16} << 20;

using StringMap = QMap<QString, QString>;

// Reads the a{ss} argument of a Post; nullopt when it is not one, or when it is too large.
std::optional<UserInfo> readUserInfo(const QVariant& argument, qsizetype budget) {
  if (budget < 0 || !argument.canConvert<QDBusArgument>()) return std::nullopt;
  const auto dbusArgument = argument.value<QDBusArgument>();
  if (dbusArgument.currentSignature() != QLatin1String("a{ss}")) return std::nullopt;
  UserInfo info;
  dbusArgument.beginMap();
  while (!dbusArgument.atEnd()) {
    QString key;
    QString value;
    dbusArgument.beginMapEntry();
    dbusArgument >> key >> value;
    dbusArgument.endMapEntry();
    budget -= key.size() + value.size();
    if (budget < 0) {
      dbusArgument.endMap();
      return std::nullopt;
    }
    info[key.toStdString()] = value.toStdString();
  }
  dbusArgument.endMap();
  return info;
}

// Main thread only: the observer list is touched from the caller and from the D-Bus delivery,
// both on the main thread.
class DBusDistributedNotificationCenter final : public DistributedNotificationCenter {
 public:
  // `privateName`: a connection of our own (not the shared session bus) that goes with us.
  DBusDistributedNotificationCenter(QDBusConnection bus, QString privateName)
      : bus_(std::move(bus)), privateName_(std::move(privateName)) {
    qDBusRegisterMetaType<StringMap>();
    if (!bus_.isConnected()) {
      logUnavailableOnce(bus_.lastError().message().toStdString());
      return;
    }
    receiver_ = std::make_unique<DBusPostReceiver>([this](const QDBusMessage& m) { deliver(m); });
    // No sender filter: every process of the session may post, this one included.
    connected_ = bus_.connect(QString(), kObjectPath, kInterface, kMember, receiver_.get(),
                              SLOT(receive(QDBusMessage)));
    if (!connected_) {
      logUnavailableOnce(bus_.lastError().message().toStdString());
      return;
    }
    // The bus takes our match rule asynchronously. One round trip after it means the rule is in
    // force, so a post made once this centre exists is not missed (the main client may post as
    // soon as it sees us start).
    const QDBusMessage ping = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    bus_.call(ping, QDBus::Block, 2000);
  }

  ~DBusDistributedNotificationCenter() override {
    if (connected_) {
      bus_.disconnect(QString(), kObjectPath, kInterface, kMember, receiver_.get(),
                      SLOT(receive(QDBusMessage)));
    }
    if (!privateName_.isEmpty()) QDBusConnection::disconnectFromBus(privateName_);
  }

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

 private:
  struct Entry {
    ObserverId id;
    std::optional<std::string> name;
    std::shared_ptr<Observer> observer;
  };

  // Anyone on the bus can emit this signal: its form and size are checked before use.
  void deliver(const QDBusMessage& message) {
    if (message.signature() != kSignature) return;
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() != 3) return;
    const QString name = arguments[0].toString();
    const QString object = arguments[1].toString();
    const auto userInfo = readUserInfo(arguments[2], kMaxPostBytes - name.size() - object.size());
    if (!userInfo) return;
    const std::string nameText = name.toStdString();
    const std::string objectText = object.toStdString();
    // Observers may add or remove observers: walk a copy, skipping those removed on the way.
    const std::vector<Entry> snapshot = observers_;
    for (const Entry& entry : snapshot) {
      if (entry.name && *entry.name != nameText) continue;
      const bool stillObserving = std::any_of(observers_.begin(), observers_.end(),
                                              [&](const Entry& e) { return e.id == entry.id; });
      if (stillObserving) (*entry.observer)(nameText, objectText, *userInfo);
    }
  }

  static void logUnavailableOnce(const std::string& why) {
    static std::atomic<bool> logged{false};
    if (logged.exchange(true)) return;
    systemLog(fmt::format("no session bus, distributed notifications are off: {}", why));
  }

  QDBusConnection bus_;
  QString privateName_;
  std::unique_ptr<DBusPostReceiver> receiver_;
  bool connected_ = false;
  ObserverId lastId_ = 0;
  std::vector<Entry> observers_;
};

}  // namespace

namespace {

QString newConnectionName() {
  static std::atomic<int> counter{0};
  return QStringLiteral("halvex-notifications-%1").arg(++counter);
}

}  // namespace

// A connection of our own, not QDBusConnection::sessionBus(): Qt suspends delivery on its shared
// connection until the event loop first runs, and then hands on the posts held meanwhile after
// ones that arrive later, so the main client's messages would be routed out of order.
std::unique_ptr<DistributedNotificationCenter> makeDBusDistributedNotificationCenter() {
  const QString connectionName = newConnectionName();
  return std::make_unique<DBusDistributedNotificationCenter>(
      QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName), connectionName);
}

std::unique_ptr<DistributedNotificationCenter> makeDBusDistributedNotificationCenter(
    const std::string& address) {
  const QString connectionName = newConnectionName();
  return std::make_unique<DBusDistributedNotificationCenter>(
      QDBusConnection::connectToBus(QString::fromStdString(address), connectionName),
      connectionName);
}

}  // namespace halvex::platform
