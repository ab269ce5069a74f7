#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/util/environment.h"

// The user's preferred languages as language tags (en-GB, zh-Hans-CN), best first.
namespace halvex::util {

// One POSIX locale name (language[_territory][.codeset][@modifier], as in LANG) or language tag
// as a tag with the script where the language needs one: zh_CN and zh_SG become zh-Hans-..., zh_TW,
// zh_HK and zh_MO zh-Hant-..., bare zh zh-Hans; @latin and @cyrillic become Latn and Cyrl. Nullopt
// for C, POSIX, empty or malformed names (the environment is not ours to trust).
std::optional<std::string> languageTagFromLocale(std::string_view locale);

// The entries of LANGUAGE (a colon-separated list), then the locale that decides message texts:
// LC_ALL, else LC_MESSAGES, else LANG. Each becomes a tag as above; duplicates are dropped. Empty
// when none names a language.
std::vector<std::string> preferredLanguages(const EnvironmentLookup& environment);

}  // namespace halvex::util
