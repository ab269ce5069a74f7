#pragma once

#include <QDBusMessage>
#include <QObject>
#include <functional>

namespace halvex::platform {

// Qt's D-Bus signal matching needs a slot by name: this object carries it and hands each Post
// signal on as a whole message, so its arguments can be checked before they are read.
class DBusPostReceiver final : public QObject {
  Q_OBJECT

 public:
  explicit DBusPostReceiver(std::function<void(const QDBusMessage&)> onPost)
      : onPost_(std::move(onPost)) {}

 public slots:
  void receive(const QDBusMessage& message) { onPost_(message); }

 private:
  std::function<void(const QDBusMessage&)> onPost_;
};

}  // namespace halvex::platform
