// The checks a post passes before observers see it, over arguments as Qt demarshals them.

#include "platform/dbus/post_reader.h"

#include <gtest/gtest.h>

#include <QList>
#include <QStringDecoder>
#include <utility>

using namespace halvex::platform;

namespace {

using Entries = QList<std::pair<QString, QString>>;

// A container argument as the bus hands it over: its signature and its entries.
struct Container {
  QString signature;
  Entries entries;
};

class ListedEntries final : public UserInfoEntries {
 public:
  explicit ListedEntries(Container container) : container_(std::move(container)) {}
  QString signature() const override { return container_.signature; }
  bool next(QString& key, QString& value) override {
    if (at_ >= container_.entries.size()) return false;
    std::tie(key, value) = container_.entries[at_++];
    return true;
  }

 private:
  Container container_;
  qsizetype at_ = 0;
};

std::unique_ptr<UserInfoEntries> openContainer(const QVariant& argument) {
  if (argument.metaType() != QMetaType::fromType<Container>()) return nullptr;
  return std::make_unique<ListedEntries>(argument.value<Container>());
}

QVariant userInfo(Entries entries, QString signature = QStringLiteral("a{ss}")) {
  return QVariant::fromValue(Container{std::move(signature), std::move(entries)});
}

bool isUtf8(const std::string& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  (void)decoder.decode(QByteArrayView(bytes));
  return !decoder.hasError();
}

std::optional<Post> read(const QVariantList& arguments, std::size_t maxBytes = kMaxPostBytes,
                         const QString& signature = QStringLiteral("ssa{ss}")) {
  return readPost(signature, arguments, openContainer, maxBytes);
}

}  // namespace

TEST(PostReader, ReadsAWellFormedPostAndARepeatedKeyKeepsItsLastValue) {
  const auto post =
      read({QStringLiteral("com.halvex.cfnotification"), QStringLiteral("com.halvex.mainappRel"),
            userInfo({{"message", "first"}, {"ünï", "çødé"}, {"message", "last"}})});
  ASSERT_TRUE(post);
  EXPECT_EQ(*post, (Post{"com.halvex.cfnotification",
                         "com.halvex.mainappRel",
                         {{"message", "last"}, {"ünï", "çødé"}}}));
  // No entries at all is a post too.
  EXPECT_EQ(read({QString(), QString(), userInfo({})}), (Post{}));
}

TEST(PostReader, RefusesEveryOtherForm) {
  const QVariant name = QStringLiteral("n");
  const QVariant info = userInfo({{"message", "text"}});
  struct Case {
    const char* what;
    QString signature;
    QVariantList arguments;
  };
  const Case cases[] = {
      {"other signature", "ssa{sv}", {name, name, info}},
      {"empty signature", "", {name, name, info}},
      {"two arguments", "ssa{ss}", {name, name}},
      {"four arguments", "ssa{ss}", {name, name, info, name}},
      {"no arguments", "ssa{ss}", {}},
      {"a number as the name", "ssa{ss}", {QVariant(7), name, info}},
      {"bytes as the object", "ssa{ss}", {name, QVariant(QByteArray("obj")), info}},
      {"a text as user info", "ssa{ss}", {name, name, name}},
      {"a map of variants as user info",
       "ssa{ss}",
       {name, name, userInfo({{"message", "text"}}, QStringLiteral("a{sv}"))}},
      {"a list as user info",
       "ssa{ss}",
       {name, name, userInfo({{"message", "text"}}, QStringLiteral("as"))}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read(c.arguments, kMaxPostBytes, c.signature), std::nullopt) << c.what;
  }
}

// The cap counts the bytes observers get: every text in UTF-8, a repeated key each time it comes.
TEST(PostReader, CapCountsUtf8BytesOfEveryText) {
  // "é" is one UTF-16 unit and two bytes of UTF-8.
  const QString accents(100, QChar(0xE9));
  const QVariantList arguments{QStringLiteral("name"), QStringLiteral("object"),
                               userInfo({{"message", accents}, {"message", "x"}})};
  // name 4 + object 6 + "message" 7 + 200 + "message" 7 + "x" 1
  constexpr std::size_t kBytes = 4 + 6 + 7 + 200 + 7 + 1;
  struct Case {
    std::size_t maxBytes;
    bool read;
  };
  for (const Case c : {Case{kBytes, true}, Case{kBytes - 1, false}, Case{125, false},
                       Case{0, false}, Case{SIZE_MAX, true}}) {
    EXPECT_EQ(read(arguments, c.maxBytes).has_value(), c.read) << c.maxBytes;
  }
  // At the default cap: half of it in UTF-16 units, one character more than fits in UTF-8; one
  // character less is exactly at the cap.
  const QString large(static_cast<qsizetype>(kMaxPostBytes / 2) + 1, QChar(0xE9));
  EXPECT_EQ(read({QString(), QString(), userInfo({{"", large}})}), std::nullopt);
  EXPECT_TRUE(read({QString(), QString(), userInfo({{"", large.left(large.size() - 1)}})}));
}

TEST(PostReader, TextsReadAreValidUtf8) {
  // D-Bus carries only valid UTF-8, but a QString can hold lone surrogates and NULs.
  const QString lone = QString(QChar(0xD800)) + QChar(u'a') + QChar(0xDFFF);
  const QString withNul(3, QChar(0));
  const auto post = read({lone, withNul, userInfo({{lone, lone}, {withNul, QString()}})});
  ASSERT_TRUE(post);
  EXPECT_TRUE(isUtf8(post->name));
  EXPECT_EQ(post->object, std::string(3, '\0'));
  for (const auto& [key, value] : post->userInfo) {
    EXPECT_TRUE(isUtf8(key));
    EXPECT_TRUE(isUtf8(value));
  }
}
