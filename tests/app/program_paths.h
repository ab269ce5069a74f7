#pragma once

#include <QString>
#include <cstddef>
#include <string>

// The programs the two-process tests start, from this build's tree.
inline const QString kBuild = QStringLiteral(HALVEX_BUILD_DIR);
inline const QString kSubapp = kBuild + "/src/halvex-subapp";
inline const QString kPeer = kBuild + "/tools/halvex-peer/halvex-peer";

// How often `needle` occurs in `text` (a program's output or log).
inline std::size_t count(const std::string& text, const std::string& needle) {
  std::size_t found = 0;
  for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
    ++found;
  return found;
}
