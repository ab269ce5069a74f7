// TCPublicUtil: localised texts and the user's languages.
#include <utility>

#include "shell/bundle/bundle.h"
#include "shell/bundle/data_dirs.h"
#include "shell/bundle/string_tables.h"
#include "shell/util/preferred_languages.h"
#include "shell/util/tc_public_util.h"

namespace {

constexpr std::string_view kSimplifiedChinese = "zh-Hans";
constexpr std::string_view kTraditionalChinese = "zh-Hant";

// Main thread only.
halvex::util::EnvironmentLookup& environment() {
  static halvex::util::EnvironmentLookup lookup = halvex::util::systemEnvironment();
  return lookup;
}

std::optional<std::string> variable(const char* name) {
  return environment() ? environment()(name) : std::nullopt;
}

std::string firstPreferredLanguage() {
  const auto languages = TCPublicUtil::preferredLanguages();
  return languages.empty() ? std::string() : languages.front();
}

// The main client's bundle, looked for at every lookup: it may be installed, or its data folder
// mounted, while we run.
QString textBundleRoot() {
  const QStringList dataDirs = halvex::bundle::dataDirectories(
      variable("XDG_DATA_HOME"), variable("XDG_DATA_DIRS"), variable("HOME"));
  const QString mainClient = halvex::bundle::findBundleWithStrings(
      dataDirs, QString::fromLatin1(halvex::bundle::kMainClientBundleIdentifier));
  return mainClient.isEmpty() ? halvex::bundle::resourceRoot() : mainClient;
}

}  // namespace

std::vector<std::string> TCPublicUtil::preferredLanguages() {
  return halvex::util::preferredLanguages(environment());
}

void TCPublicUtil::setEnvironment(halvex::util::EnvironmentLookup lookup) {
  environment() = std::move(lookup);
}

QString TCPublicUtil::localizedString(std::string_view key) { return localizedString(key, {}); }

QString TCPublicUtil::localizedString(std::string_view key, std::string_view table) {
  const QStringList chain = halvex::bundle::languageFallbackChain(preferredLanguages());
  if (auto text = halvex::bundle::localizedText(textBundleRoot(), key, chain, table)) return *text;
  return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

bool TCPublicUtil::isBaseOfCurrentLanguage() {
  const std::string first = firstPreferredLanguage();
  return first.find(kSimplifiedChinese) == std::string::npos &&
         first.find(kTraditionalChinese) == std::string::npos;
}

std::string TCPublicUtil::currentLocalLanguage() {
  const std::string first = firstPreferredLanguage();
  if (first.find(kSimplifiedChinese) != std::string::npos) return "zh-CN";
  if (first.find(kTraditionalChinese) != std::string::npos) return "zh-TW";
  return "en-US";
}
