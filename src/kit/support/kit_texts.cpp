#include "kit/support/kit_texts.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include "shell/bundle/bundle.h"

namespace halvex::kit {

namespace {

// Main-thread only, as every caller is: the tables are read once.
const QHash<QString, QString>& table(const QString& language) {
  static QHash<QString, QHash<QString, QString>> tables;
  auto it = tables.find(language);
  if (it != tables.end()) return *it;
  QHash<QString, QString> texts;
  QFile file(bundle::resourceRoot() + QStringLiteral("/strings/") + language +
             QStringLiteral(".json"));
  // Our own bundle, but a damaged file must not cost more than its texts.
  if (file.size() <= (4 << 20) && file.open(QIODevice::ReadOnly)) {
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    for (auto member = object.begin(); member != object.end(); ++member)
      if (member->isString()) texts.insert(member.key(), member->toString());
  }
  return *tables.insert(language, texts);
}

QString firstPreferredLanguage() {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QString value = qEnvironmentVariable(name);
    if (!value.isEmpty()) return value.section(QLatin1Char(':'), 0, 0);
  }
  return {};
}

bool prefersChinese() {
  return firstPreferredLanguage().startsWith(QLatin1String("zh"), Qt::CaseInsensitive);
}

}  // namespace

QString kitLocalizedString(const char* key) {
  const QString name = QString::fromUtf8(key);
  if (prefersChinese()) {
    const auto& zh = table(QStringLiteral("zh-Hans"));
    if (auto it = zh.constFind(name); it != zh.constEnd()) return *it;
  }
  const auto& en = table(QStringLiteral("en"));
  if (auto it = en.constFind(name); it != en.constEnd()) return *it;
  return name;
}

bool kitIsBaseOfCurrentLanguage() { return !prefersChinese(); }

QString withoutPlaceholders(QString text) { return text.remove(QStringLiteral("%@")); }

}  // namespace halvex::kit
