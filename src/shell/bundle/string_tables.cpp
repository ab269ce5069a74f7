#include "shell/bundle/string_tables.h"

#include <QFile>
#include <QHash>
#include <memory>

#include "shell/message/json_codec.h"
#include "shell/message/json_value.h"

namespace halvex::bundle {

namespace {

using Table = QHash<QString, QString>;

bool isLanguageTag(std::string_view tag) {
  if (tag.empty() || tag.size() > 64 || tag.front() == '-' || tag.back() == '-') return false;
  for (const char c : tag) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (!ok) return false;
  }
  return true;
}

bool isTableName(std::string_view name) {
  if (name.empty() || name.size() > 128 || name.front() == '.') return false;
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

Table readTable(const QString& path) {
  Table table;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return table;
  if (file.size() > kMaxStringTableBytes) return table;
  const QByteArray bytes = file.read(kMaxStringTableBytes + 1);
  if (bytes.size() > kMaxStringTableBytes) return table;
  const JsonValue document =
      message::decodeJson(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  if (!document.is_object()) return table;
  for (const auto& [key, value] : document.items()) {
    if (!value.is_string()) continue;
    table.insert(QString::fromStdString(key),
                 QString::fromStdString(value.get_ref<const std::string&>()));
  }
  return table;
}

// Main thread only: every lookup comes from window code.
QHash<QString, std::shared_ptr<const Table>>& cache() {
  static QHash<QString, std::shared_ptr<const Table>> tables;
  return tables;
}

std::shared_ptr<const Table> tableAt(const QString& path) {
  auto& tables = cache();
  if (auto it = tables.constFind(path); it != tables.constEnd()) return *it;
  auto table = std::make_shared<const Table>(readTable(path));
  tables.insert(path, table);
  return table;
}

}  // namespace

QStringList languageFallbackChain(const std::vector<std::string>& preferredLanguages) {
  QStringList chain;
  const auto add = [&chain](const QString& tag) {
    if (!chain.contains(tag)) chain.push_back(tag);
  };
  for (const std::string& tag : preferredLanguages) {
    if (!isLanguageTag(tag)) continue;
    QString shorter = QString::fromStdString(tag);
    while (true) {
      add(shorter);
      const qsizetype dash = shorter.lastIndexOf(QLatin1Char('-'));
      if (dash <= 0) break;
      shorter.truncate(dash);
    }
  }
  add(QStringLiteral("en"));
  return chain;
}

std::optional<QString> localizedText(const QString& bundleRoot, std::string_view key,
                                     const QStringList& chain, std::string_view table) {
  if (bundleRoot.isEmpty()) return std::nullopt;
  QString folder = bundleRoot + QStringLiteral("/strings/");
  if (!table.empty() && table != "Localizable") {
    if (!isTableName(table)) return std::nullopt;
    folder +=
        QString::fromUtf8(table.data(), static_cast<qsizetype>(table.size())) + QLatin1Char('/');
  }
  const QString wanted = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
  for (const QString& language : chain) {
    if (!isLanguageTag(language.toStdString())) continue;
    const auto strings = tableAt(folder + language + QStringLiteral(".json"));
    if (auto it = strings->constFind(wanted); it != strings->constEnd()) return *it;
  }
  return std::nullopt;
}

void clearStringTableCache() { cache().clear(); }

}  // namespace halvex::bundle
