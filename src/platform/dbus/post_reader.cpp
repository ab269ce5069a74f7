#include "platform/dbus/post_reader.h"

#include <QMetaType>

namespace halvex::platform {

namespace {

// Takes `text` out of the budget; false when it does not fit. Qt writes a lone surrogate (which
// D-Bus never carries, but a QString may hold) as a replacement character, so the result is
// always valid UTF-8.
bool takeText(const QString& text, std::string& out, std::size_t& budget) {
  // Every UTF-16 unit takes at least one byte of UTF-8: a text surely too large is refused unread.
  if (static_cast<std::size_t>(text.size()) > budget) return false;
  out = text.toStdString();
  if (out.size() > budget) return false;
  budget -= out.size();
  return true;
}

bool isText(const QVariant& argument) { return argument.typeId() == QMetaType::QString; }

}  // namespace

std::optional<Post> readPost(const QString& signature, const QVariantList& arguments,
                             const OpenUserInfo& openUserInfo, std::size_t maxBytes) {
  if (signature != QLatin1String("ssa{ss}") || arguments.size() != 3) return std::nullopt;
  if (!isText(arguments[0]) || !isText(arguments[1])) return std::nullopt;
  const std::unique_ptr<UserInfoEntries> entries = openUserInfo(arguments[2]);
  if (!entries || entries->signature() != QLatin1String("a{ss}")) return std::nullopt;

  Post post;
  std::size_t budget = maxBytes;
  if (!takeText(arguments[0].toString(), post.name, budget) ||
      !takeText(arguments[1].toString(), post.object, budget)) {
    return std::nullopt;
  }
  QString key;
  QString value;
  std::string keyText;
  std::string valueText;
  while (entries->next(key, value)) {
    if (!takeText(key, keyText, budget) || !takeText(value, valueText, budget)) return std::nullopt;
    post.userInfo.insert_or_assign(std::move(keyText), std::move(valueText));
  }
  return post;
}

}  // namespace halvex::platform
