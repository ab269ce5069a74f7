#pragma once

#include <QString>
#include <QVariant>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/dbus/distributed_notifications.h"

namespace halvex::platform {

// A post as its observers see it.
struct Post {
  std::string name;
  std::string object;
  UserInfo userInfo;
  bool operator==(const Post&) const = default;
};

// The user info argument of a post as the bus hands it over, read one entry at a time so that a
// post too large is refused before all of it is copied.
class UserInfoEntries {
 public:
  virtual ~UserInfoEntries() = default;
  // The argument's D-Bus signature: its entries are read only when it is "a{ss}".
  virtual QString signature() const = 0;
  // The next entry; false after the last one.
  virtual bool next(QString& key, QString& value) = 0;
};

// Opens an argument as user info; null when it is no container at all.
using OpenUserInfo = std::function<std::unique_ptr<UserInfoEntries>(const QVariant& argument)>;

// A post is as large as the link's largest message, plus its names; anything bigger is dropped.
inline constexpr std::size_t kMaxPostBytes = std::size_t{16} << 20;

// Anyone on the bus can emit a post, so this is plain code over the message's signature and its
// demarshalled arguments, with no bus involved. A post is read only when it has the form
// (s name, s object, a{ss} user info) and its texts (the name, the object, every key and value,
// a repeated key counted each time) come to at most `maxBytes` bytes of UTF-8; otherwise nullopt.
// A key given twice keeps its last value. Every text of the post read is valid UTF-8.
std::optional<Post> readPost(const QString& signature, const QVariantList& arguments,
                             const OpenUserInfo& openUserInfo,
                             std::size_t maxBytes = kMaxPostBytes);

}  // namespace halvex::platform
