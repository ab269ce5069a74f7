#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Localised texts of a bundle: flat JSON objects (key -> text), one file per language,
// strings/<language>.json for the default table and strings/<table>/<language>.json for a named
// one. Any bundle can be read this way, ours or the main client's.
namespace halvex::bundle {

// Files above this size are not read: a string table is a few hundred kilobytes at most, and the
// main client's folder is outside our control.
inline constexpr qint64 kMaxStringTableBytes = 4 * 1024 * 1024;

// The language files to consult, best first: each preferred tag followed by its shorter forms
// (zh-Hans-CN, zh-Hans, zh), then English, the language every table is written in first. Tags
// with characters other than letters, digits and '-' are skipped.
QStringList languageFallbackChain(const std::vector<std::string>& preferredLanguages);

// The text for `key` from the first language in `chain` whose table in the bundle at `bundleRoot`
// has it; nullopt when none has. An empty `table` (or "Localizable") is the default table; a
// table name with anything but letters, digits, '_', '-' and '.' (or starting with '.') has no
// texts. Only string members count. Main thread only (tables are cached once read).
std::optional<QString> localizedText(const QString& bundleRoot, std::string_view key,
                                     const QStringList& chain, std::string_view table = {});

// Forgets every table read so far (tests that change files between lookups).
void clearStringTableCache();

}  // namespace halvex::bundle
