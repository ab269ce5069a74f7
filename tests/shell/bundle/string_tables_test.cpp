#include "shell/bundle/string_tables.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>

#include "shell/bundle/bundle.h"
#include "shell/bundle/data_dirs.h"
#include "shell/message/json_codec.h"
#include "shell/message/json_value.h"

using namespace halvex::bundle;

namespace {

const QString kOnHoldEnglish = QStringLiteral("The meeting is on hold");

TEST(StringTablesTest, FallbackChainShortensEachTagThenEnglish) {
  EXPECT_EQ(languageFallbackChain({"zh-Hans-CN", "en-GB"}),
            (QStringList{"zh-Hans-CN", "zh-Hans", "zh", "en-GB", "en"}));
  EXPECT_EQ(languageFallbackChain({}), QStringList{"en"});
  EXPECT_EQ(languageFallbackChain({"../x", "de"}), (QStringList{"de", "en"}));
}

TEST(StringTablesTest, BuildTreeBundleIsTheSourceResources) {
  const QString root = resourceRoot();
  ASSERT_FALSE(root.isEmpty());
  EXPECT_EQ(root, QDir(QStringLiteral(HALVEX_SOURCE_DIR "/resources")).canonicalPath());
  EXPECT_EQ(localizedText(root, "STR_ONHOLD_DESC_1", languageFallbackChain({"en-US"})),
            kOnHoldEnglish);
  EXPECT_EQ(localizedText(root, "STR_ONHOLD_DESC_1", languageFallbackChain({"zh-Hans-CN"})),
            QString::fromUtf8("会议已暂停"));
  EXPECT_EQ(localizedText(root, "STR_NO_SUCH_KEY", languageFallbackChain({"en-US"})), std::nullopt);
  EXPECT_EQ(localizedText(QString(), "STR_ONHOLD_DESC_1", {"en"}), std::nullopt);
}

// What `cmake --install` makes: <prefix>/bin/halvex-subapp and <prefix>/share/halvex-subapp.
TEST(StringTablesTest, InstalledLayoutResolvesBesideTheExecutable) {
  QTemporaryDir prefix;
  ASSERT_TRUE(prefix.isValid());
  ASSERT_TRUE(QDir().mkpath(prefix.path() + QStringLiteral("/bin")));
  const std::filesystem::path installed =
      std::filesystem::path(prefix.path().toStdString()) / "share" / "halvex-subapp";
  std::filesystem::create_directories(installed.parent_path());
  std::filesystem::copy(HALVEX_SOURCE_DIR "/resources", installed,
                        std::filesystem::copy_options::recursive);

  const QString root = resourceRootFor(prefix.path() + QStringLiteral("/bin"));
  EXPECT_EQ(root, QDir(QString::fromStdString(installed.string())).canonicalPath());
  EXPECT_EQ(localizedText(root, "STR_ONHOLD_DESC_2", languageFallbackChain({"zh-Hans"})),
            QString::fromUtf8("主持人稍后会让您回到会议中"));
  EXPECT_EQ(localizedText(root, "STR_ONHOLD_DESC_1", languageFallbackChain({"fr-FR"})),
            kOnHoldEnglish);
  EXPECT_EQ(resourceRootFor(prefix.path() + QStringLiteral("/elsewhere/deeper/bin")), QString());
}

// English is the last fallback of every chain: each key any table has must have an English text,
// and every table must be a flat object of texts.
TEST(StringTablesTest, EveryShippedKeyHasAnEnglishText) {
  const QString strings = QStringLiteral(HALVEX_SOURCE_DIR "/resources/strings");
  const auto read = [](const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return halvex::message::decodeJson(file.readAll().toStdString());
  };
  const JsonValue english = read(strings + QStringLiteral("/en.json"));
  ASSERT_TRUE(english.is_object());
  QDirIterator tables(strings, {QStringLiteral("*.json")}, QDir::Files,
                      QDirIterator::Subdirectories);
  int count = 0;
  while (tables.hasNext()) {
    const QString path = tables.next();
    ++count;
    const JsonValue table = read(path);
    ASSERT_TRUE(table.is_object()) << path.toStdString();
    for (const auto& [key, text] : table.items()) {
      EXPECT_TRUE(text.is_string()) << path.toStdString() << ": " << key;
      if (path == strings + QStringLiteral("/en.json")) continue;
      EXPECT_TRUE(english.contains(key)) << path.toStdString() << ": " << key;
    }
  }
  EXPECT_GE(count, 2);
}

TEST(DataDirsTest, XdgRulesForDataFolders) {
  EXPECT_EQ(dataDirectories(std::nullopt, std::nullopt, std::string("/home/u")),
            (QStringList{"/home/u/.local/share", "/usr/local/share", "/usr/share"}));
  EXPECT_EQ(dataDirectories(std::string("/d/home/"), std::string("rel:/a::/b/../c:/a"),
                            std::string("/home/u")),
            (QStringList{"/d/home", "/a", "/c"}));
  // A relative $XDG_DATA_HOME is invalid, as if it were unset.
  EXPECT_EQ(dataDirectories(std::string("rel"), std::string("/a"), std::string("/home/u")),
            (QStringList{"/home/u/.local/share", "/a"}));
  EXPECT_EQ(dataDirectories(std::string(""), std::string(""), std::nullopt),
            (QStringList{"/usr/local/share", "/usr/share"}));
}

TEST(DataDirsTest, ABundleNeedsItsStringsFolder) {
  QTemporaryDir data;
  const QString first = data.path() + QStringLiteral("/one");
  const QString second = data.path() + QStringLiteral("/two");
  ASSERT_TRUE(QDir().mkpath(first + QStringLiteral("/com.brisko.TaviClient")));
  ASSERT_TRUE(QDir().mkpath(second + QStringLiteral("/com.brisko.TaviClient/strings")));
  const QString id = QString::fromLatin1(kMainClientBundleIdentifier);
  EXPECT_EQ(findBundleWithStrings({first, second}, id),
            second + QStringLiteral("/com.brisko.TaviClient"));
  EXPECT_EQ(findBundleWithStrings({first}, id), QString());
  EXPECT_EQ(findBundleWithStrings({second}, QStringLiteral("../two/com.brisko.TaviClient")),
            QString());
}

}  // namespace
