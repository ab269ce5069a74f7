// libFuzzer entry: a post from anyone on the session bus, as its reader gets it from Qt: the
// message's signature and its demarshalled arguments, of any count and any type (every D-Bus basic
// type, byte arrays, string lists, nested maps and lists, texts of any UTF-16 units, lone
// surrogates and NULs included) and user info of any entries, repeated keys too, under a size cap
// of any value. Texts can be repeated into larger ones, so the cap is met from either side.
//
// Checks beyond the sanitizers: a post is read exactly when it has the form (s, s, a{ss}) and its
// texts come to at most the cap in UTF-8; what is read is what was sent (a repeated key keeps its
// last value), and every text read is valid UTF-8.
#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/dbus/post_reader.h"
#include "shell/message/utf8.h"

namespace {

using halvex::platform::Post;
using halvex::platform::UserInfoEntries;

// User info as Qt would demarshal an a{ss}; the reader sees it only through its entries.
using Entries = QList<std::pair<QString, QString>>;

constexpr int kMaxDepth = 3;
constexpr int kMaxItems = 8;
// A text is a piece of at most 64 units repeated up to this many times: up to 4 Ki units, enough
// to meet the caps drawn below from either side while a run stays well under a millisecond.
constexpr int kMaxRepeat = 64;

QString makeText(FuzzedDataProvider& input) {
  QString piece;
  const int length = input.ConsumeIntegralInRange(0, 64);
  switch (input.ConsumeIntegralInRange(0, 2)) {
    case 0: {  // bytes as UTF-8, malformed sequences included
      const std::string bytes = input.ConsumeBytesAsString(static_cast<std::size_t>(length));
      piece = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
      break;
    }
    case 1:  // any UTF-16 units
      for (int i = 0; i < length && input.remaining_bytes() > 0; ++i) {
        piece.append(QChar(input.ConsumeIntegral<char16_t>()));
      }
      break;
    default:  // the characters a well-behaved poster sends
      piece = QString::fromLatin1(input.ConsumeBytesAsString(static_cast<std::size_t>(length)));
      break;
  }
  const int repeat = input.ConsumeBool() ? 1 : input.ConsumeIntegralInRange(0, kMaxRepeat);
  return piece.repeated(repeat);
}

QVariant makeArgument(FuzzedDataProvider& input, int depth);

QVariant makeEntries(FuzzedDataProvider& input) {
  Entries entries;
  const int count = input.ConsumeIntegralInRange(0, kMaxItems);
  for (int i = 0; i < count && input.remaining_bytes() > 0; ++i) {
    // Now and then a key already given, with another value.
    QString key =
        !entries.isEmpty() && input.ConsumeBool()
            ? entries[input.ConsumeIntegralInRange<qsizetype>(0, entries.size() - 1)].first
            : makeText(input);
    entries.append({std::move(key), makeText(input)});
  }
  return QVariant::fromValue(entries);
}

QVariant makeArgument(FuzzedDataProvider& input, int depth) {
  const bool nested = depth < kMaxDepth;
  switch (input.ConsumeIntegralInRange(0, 15)) {
    case 0:
      return input.ConsumeIntegral<int>();
    case 1:
      return input.ConsumeIntegral<uint>();
    case 2:
      return input.ConsumeIntegral<qlonglong>();
    case 3:
      return input.ConsumeIntegral<qulonglong>();
    case 4:
      return input.ConsumeFloatingPoint<double>();
    case 5:
      return input.ConsumeBool();
    case 6:
      return QVariant::fromValue(input.ConsumeIntegral<uchar>());
    case 7:
      return QVariant::fromValue(input.ConsumeIntegral<short>());
    case 8:
      return QVariant::fromValue(input.ConsumeIntegral<ushort>());
    case 9: {
      const std::string bytes = input.ConsumeBytesAsString(input.ConsumeIntegralInRange(0, 64));
      return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    case 10: {
      QStringList texts;
      const int count = input.ConsumeIntegralInRange(0, kMaxItems);
      for (int i = 0; i < count && input.remaining_bytes() > 0; ++i) texts << makeText(input);
      return texts;
    }
    case 11: {
      QVariantMap map;
      const int count = nested ? input.ConsumeIntegralInRange(0, kMaxItems) : 0;
      for (int i = 0; i < count && input.remaining_bytes() > 0; ++i) {
        map.insert(makeText(input), makeArgument(input, depth + 1));
      }
      return map;
    }
    case 12: {
      QVariantList list;
      const int count = nested ? input.ConsumeIntegralInRange(0, kMaxItems) : 0;
      for (int i = 0; i < count && input.remaining_bytes() > 0; ++i) {
        list << makeArgument(input, depth + 1);
      }
      return list;
    }
    case 13:
      return makeEntries(input);
    default:
      return makeText(input);
  }
}

// Entries of a container argument, with the signature Qt would report for it.
class FuzzEntries final : public UserInfoEntries {
 public:
  FuzzEntries(QString signature, Entries entries)
      : signature_(std::move(signature)), entries_(std::move(entries)) {}
  QString signature() const override { return signature_; }
  bool next(QString& key, QString& value) override {
    if (at_ >= entries_.size()) return false;
    key = entries_[at_].first;
    value = entries_[at_].second;
    ++at_;
    return true;
  }

 private:
  QString signature_;
  Entries entries_;
  qsizetype at_ = 0;
};

std::unique_ptr<UserInfoEntries> openArgument(const QVariant& argument) {
  if (argument.metaType() == QMetaType::fromType<Entries>()) {
    return std::make_unique<FuzzEntries>(QStringLiteral("a{ss}"), argument.value<Entries>());
  }
  // Other containers are never user info; were they read, their entries would show it.
  Entries entries;
  if (argument.typeId() == QMetaType::QVariantMap) {
    const QVariantMap map = argument.toMap();
    for (auto it = map.begin(); it != map.end(); ++it) entries.append({it.key(), it->toString()});
    return std::make_unique<FuzzEntries>(QStringLiteral("a{sv}"), std::move(entries));
  }
  if (argument.typeId() == QMetaType::QStringList) {
    for (const QString& text : argument.toStringList()) entries.append({text, text});
    return std::make_unique<FuzzEntries>(QStringLiteral("as"), std::move(entries));
  }
  if (argument.typeId() == QMetaType::QVariantList) {
    return std::make_unique<FuzzEntries>(QStringLiteral("av"), std::move(entries));
  }
  return nullptr;  // a basic type: Qt hands it over as itself, not as a container
}

// What the reader must make of the arguments, worked out on its own.
std::optional<Post> expectedPost(const QString& signature, const QVariantList& arguments,
                                 std::size_t maxBytes) {
  if (signature != QLatin1String("ssa{ss}") || arguments.size() != 3 ||
      arguments[0].typeId() != QMetaType::QString || arguments[1].typeId() != QMetaType::QString ||
      arguments[2].metaType() != QMetaType::fromType<Entries>()) {
    return std::nullopt;
  }
  Post post{arguments[0].toString().toStdString(), arguments[1].toString().toStdString(), {}};
  // Summed in 64 bits at most a few megabytes, so no overflow.
  std::size_t total = post.name.size() + post.object.size();
  for (const auto& [key, value] : arguments[2].value<Entries>()) {
    std::string keyText = key.toStdString();
    std::string valueText = value.toStdString();
    total += keyText.size() + valueText.size();
    post.userInfo[std::move(keyText)] = std::move(valueText);
  }
  if (total > maxBytes) return std::nullopt;
  return post;
}

void checkText(const std::string& text) {
  if (!halvex::message::isValidUtf8(text)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::size_t maxBytes = halvex::platform::kMaxPostBytes;
  switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
      maxBytes = input.ConsumeIntegralInRange<std::size_t>(0, 256);
      break;
    case 1:
      maxBytes = input.ConsumeIntegralInRange<std::size_t>(0, 1 << 20);
      break;
    case 2:
      maxBytes = input.ConsumeIntegral<std::size_t>();
      break;
    default:
      break;
  }
  const QString signature = input.ConsumeBool()
                                ? QStringLiteral("ssa{ss}")
                                : QString::fromLatin1(input.ConsumeBytesAsString(
                                      input.ConsumeIntegralInRange<std::size_t>(0, 8)));
  QVariantList arguments;
  // Mostly the right shape, so the fuzzer spends its time past the first checks.
  if (input.ConsumeBool()) {
    arguments << makeText(input) << makeText(input) << makeEntries(input);
  } else {
    const int count = input.ConsumeIntegralInRange(0, 5);
    for (int i = 0; i < count; ++i) arguments << makeArgument(input, 0);
  }

  const std::optional<Post> post =
      halvex::platform::readPost(signature, arguments, openArgument, maxBytes);
  if (post != expectedPost(signature, arguments, maxBytes)) __builtin_trap();
  if (post) {
    checkText(post->name);
    checkText(post->object);
    for (const auto& [key, value] : post->userInfo) {
      checkText(key);
      checkText(value);
    }
  }
  return 0;
}
