#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>

#include "shell/bundle/string_tables.h"
#include "shell/util/preferred_languages.h"
#include "shell/util/tc_public_util.h"
#include "support/fake_environment.h"

namespace {

using halvex::test::fakeEnvironment;

TEST(PreferredLanguagesTest, LocaleNamesBecomeTagsWithTheirScript) {
  const struct {
    const char* locale;
    std::optional<std::string> tag;
  } rows[] = {
      {"zh_CN.UTF-8", "zh-Hans-CN"},
      {"zh_SG", "zh-Hans-SG"},
      {"zh_TW.UTF-8", "zh-Hant-TW"},
      {"zh_HK.Big5-HKSCS", "zh-Hant-HK"},
      {"zh_MO", "zh-Hant-MO"},
      {"zh", "zh-Hans"},
      {"zh-Hant-TW", "zh-Hant-TW"},
      {"zh_Hant_TW", "zh-Hant-TW"},
      {"en_GB.UTF-8", "en-GB"},
      {"en", "en"},
      {"de_DE@euro", "de-DE"},
      {"sr_RS@latin", "sr-Latn-RS"},
      {"es_419", "es-419"},
      {"C", std::nullopt},
      {"C.UTF-8", std::nullopt},
      {"POSIX", std::nullopt},
      {"", std::nullopt},
      {"en_GB/../../x", std::nullopt},
      {"e", std::nullopt},
      {"english_GB", std::nullopt},
      {"en_GBR_x", std::nullopt},
  };
  for (const auto& row : rows)
    EXPECT_EQ(halvex::util::languageTagFromLocale(row.locale), row.tag) << row.locale;
}

TEST(PreferredLanguagesTest, LanguageListThenTheMessagesLocale) {
  EXPECT_EQ(
      halvex::util::preferredLanguages(fakeEnvironment(
          {{"LANGUAGE", "zh_TW:en_GB::zh_TW"}, {"LC_ALL", "de_DE.UTF-8"}, {"LANG", "fr_FR"}})),
      (std::vector<std::string>{"zh-Hant-TW", "en-GB", "de-DE"}));
  EXPECT_EQ(halvex::util::preferredLanguages(
                fakeEnvironment({{"LC_ALL", ""}, {"LC_MESSAGES", "ja_JP"}, {"LANG", "fr_FR"}})),
            (std::vector<std::string>{"ja-JP"}));
  EXPECT_EQ(halvex::util::preferredLanguages(fakeEnvironment({{"LANG", "C.UTF-8"}})),
            std::vector<std::string>{});
}

// The language tests read the first preferred language, so Chinese locales must keep their script.
TEST(PreferredLanguagesTest, LanguageTestsFollowTheFirstLanguage) {
  const struct {
    std::map<std::string, std::string> environment;
    bool base;
    const char* local;
  } rows[] = {
      {{{"LANG", "zh_TW.UTF-8"}}, false, "zh-TW"},
      {{{"LANG", "zh_HK.UTF-8"}}, false, "zh-TW"},
      {{{"LANG", "en_GB.UTF-8"}}, true, "en-US"},
      {{{"LANG", "zh_CN.UTF-8"}}, false, "zh-CN"},
      {{{"LANGUAGE", "zh-Hans"}}, false, "zh-CN"},
      {{{"LANGUAGE", "en_GB:zh_CN"}, {"LANG", "zh_CN.UTF-8"}}, true, "en-US"},
      {{}, true, "en-US"},
  };
  for (const auto& row : rows) {
    TCPublicUtil::setEnvironment(fakeEnvironment(row.environment));
    SCOPED_TRACE(row.local);
    EXPECT_EQ(TCPublicUtil::isBaseOfCurrentLanguage(), row.base);
    EXPECT_EQ(TCPublicUtil::currentLocalLanguage(), row.local);
  }
  TCPublicUtil::setEnvironment(halvex::util::systemEnvironment());
}

// Texts with our own bundle (the build tree's resources) and, when present, the main client's
// bundle in temporary data folders.
class LocalizedStringTest : public ::testing::Test {
 protected:
  void TearDown() override {
    TCPublicUtil::setEnvironment(halvex::util::systemEnvironment());
    halvex::bundle::clearStringTableCache();
  }

  QString home() const { return dir_.path() + QStringLiteral("/home"); }
  QString systemData() const { return dir_.path() + QStringLiteral("/system"); }

  void useLanguage(const std::string& lang) {
    TCPublicUtil::setEnvironment(
        fakeEnvironment({{"LANG", lang},
                         {"XDG_DATA_HOME", home().toStdString()},
                         {"XDG_DATA_DIRS", "relative/share:" + systemData().toStdString()}}));
  }

  // Writes `text` to <data>/com.brisko.TaviClient/strings/<file>.
  static void writeMainClientTable(const QString& data, const QString& file,
                                   const QByteArray& text) {
    const QString folder = data + QStringLiteral("/com.brisko.TaviClient/strings");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile out(folder + QLatin1Char('/') + file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
  }

  QTemporaryDir dir_;
};

TEST_F(LocalizedStringTest, OwnBundleWhenTheMainClientIsNotThere) {
  // A folder with the main client's name but no strings/ is no bundle we can read.
  ASSERT_TRUE(QDir().mkpath(home() + QStringLiteral("/com.brisko.TaviClient")));
  useLanguage("en_GB.UTF-8");
  EXPECT_EQ(TCPublicUtil::localizedString("STR_ONHOLD_DESC_1"),
            QStringLiteral("The meeting is on hold"));
  EXPECT_EQ(TCPublicUtil::localizedString("STR_NO_SUCH_KEY"), QStringLiteral("STR_NO_SUCH_KEY"));

  useLanguage("zh_CN.UTF-8");
  EXPECT_EQ(TCPublicUtil::localizedString("STR_ONHOLD_DESC_1"), QString::fromUtf8("会议已暂停"));
  // Traditional Chinese has no table of ours: English, not simplified Chinese.
  useLanguage("zh_TW.UTF-8");
  EXPECT_EQ(TCPublicUtil::localizedString("STR_ONHOLD_DESC_1"),
            QStringLiteral("The meeting is on hold"));
}

TEST_F(LocalizedStringTest, MainClientTableWinsWithoutASecondLookup) {
  writeMainClientTable(systemData(), QStringLiteral("en.json"),
                       R"({"STR_ONHOLD_DESC_1": "Main client text", "STR_NUMBER": 5})");
  writeMainClientTable(systemData(), QStringLiteral("zh-Hans.json"),
                       R"({"STR_ONHOLD_DESC_1": "主客户端"})");
  useLanguage("en_US.UTF-8");
  EXPECT_EQ(TCPublicUtil::localizedString("STR_ONHOLD_DESC_1"), QStringLiteral("Main client text"));
  // Ours has a text for this key, but the main client's bundle was chosen.
  EXPECT_EQ(TCPublicUtil::localizedString("STR_ONHOLD_DESC_2"),
            QStringLiteral("STR_ONHOLD_DESC_2"));
  EXPECT_EQ(TCPublicUtil::localizedString("STR_NUMBER"), QStringLiteral("STR_NUMBER"));
  useLanguage("zh_CN.UTF-8");
  EXPECT_EQ(TCPublicUtil::localizedString("STR_ONHOLD_DESC_1"), QString::fromUtf8("主客户端"));

  // $XDG_DATA_HOME comes before the system folders.
  writeMainClientTable(home(), QStringLiteral("en.json"), R"({"STR_ONHOLD_DESC_1": "From home"})");
  useLanguage("en_US.UTF-8");
  EXPECT_EQ(TCPublicUtil::localizedString("STR_ONHOLD_DESC_1"), QStringLiteral("From home"));
}

TEST_F(LocalizedStringTest, BrokenOrHugeMainClientTablesGiveTheKey) {
  writeMainClientTable(systemData(), QStringLiteral("en.json"), "{\"STR_A\": \"cut off");
  writeMainClientTable(
      systemData(), QStringLiteral("de.json"),
      "{\"STR_A\": \"" + QByteArray(halvex::bundle::kMaxStringTableBytes, 'x') + "\"}");
  writeMainClientTable(systemData(), QStringLiteral("fr.json"), "[\"STR_A\"]");
  for (const char* lang : {"en_US", "de_DE", "fr_FR"}) {
    useLanguage(lang);
    EXPECT_EQ(TCPublicUtil::localizedString("STR_A"), QStringLiteral("STR_A")) << lang;
  }
}

TEST_F(LocalizedStringTest, NamedTablesLiveInTheirOwnFolder) {
  writeMainClientTable(systemData(), QStringLiteral("en.json"), R"({"K": "default"})");
  const QString folder = systemData() + QStringLiteral("/com.brisko.TaviClient/strings/Meeting");
  ASSERT_TRUE(QDir().mkpath(folder));
  QFile table(folder + QStringLiteral("/en.json"));
  ASSERT_TRUE(table.open(QIODevice::WriteOnly));
  table.write(R"({"K": "named"})");
  table.close();
  useLanguage("en_US");
  EXPECT_EQ(TCPublicUtil::localizedString("K", "Meeting"), QStringLiteral("named"));
  EXPECT_EQ(TCPublicUtil::localizedString("K", "Localizable"), QStringLiteral("default"));
  EXPECT_EQ(TCPublicUtil::localizedString("K", "../Meeting"), QStringLiteral("K"));
}

}  // namespace
