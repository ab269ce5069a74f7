#include "shell/util/preferred_languages.h"

#include <algorithm>

namespace halvex::util {

namespace {

// ASCII only: locale names never hold anything else, and the C library's tests follow the locale.
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool allOf(std::string_view text, bool (*test)(char)) {
  return !text.empty() && std::all_of(text.begin(), text.end(), test);
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Chinese is written in two scripts; the region says which one a user reads.
std::string chineseScriptFor(const std::string& region) {
  if (region == "TW" || region == "HK" || region == "MO") return "Hant";
  return "Hans";
}

std::string scriptFromModifier(std::string_view modifier) {
  const std::string m = lower(modifier);
  if (m == "latin") return "Latn";
  if (m == "cyrillic") return "Cyrl";
  return {};
}

}  // namespace

std::optional<std::string> languageTagFromLocale(std::string_view locale) {
  if (locale.empty() || locale.size() > 64 || locale == "C" || locale == "POSIX")
    return std::nullopt;
  std::string_view modifier;
  if (const auto at = locale.find('@'); at != std::string_view::npos) {
    modifier = locale.substr(at + 1);
    locale = locale.substr(0, at);
  }
  if (const auto dot = locale.find('.'); dot != std::string_view::npos)
    locale = locale.substr(0, dot);
  if (locale.starts_with("C.") || locale == "C") return std::nullopt;

  // language, then an optional four-letter script and a two-letter or three-digit region, split
  // on '_' (POSIX) or '-' (a tag given as such in LANGUAGE).
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= locale.size(); ++i) {
    if (i == locale.size() || locale[i] == '_' || locale[i] == '-') {
      parts.push_back(locale.substr(start, i - start));
      start = i + 1;
    }
  }
  const std::string_view language = parts.front();
  if (language.size() < 2 || language.size() > 3 || !allOf(language, isAsciiLetter))
    return std::nullopt;

  std::string script;
  std::string region;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    if (script.empty() && region.empty() && part.size() == 4 && allOf(part, isAsciiLetter)) {
      script = upper(part.substr(0, 1)) + lower(part.substr(1));
    } else if (region.empty() && part.size() == 2 && allOf(part, isAsciiLetter)) {
      region = upper(part);
    } else if (region.empty() && part.size() == 3 && allOf(part, isAsciiDigit)) {
      region = std::string(part);
    } else {
      return std::nullopt;
    }
  }

  const std::string lang = lower(language);
  if (script.empty()) script = scriptFromModifier(modifier);
  if (script.empty() && lang == "zh") script = chineseScriptFor(region);

  std::string tag = lang;
  if (!script.empty()) tag += "-" + script;
  if (!region.empty()) tag += "-" + region;
  return tag;
}

std::vector<std::string> preferredLanguages(const EnvironmentLookup& environment) {
  std::vector<std::string> tags;
  if (!environment) return tags;
  const auto add = [&tags](std::string_view locale) {
    if (auto tag = languageTagFromLocale(locale);
        tag && std::find(tags.begin(), tags.end(), *tag) == tags.end())
      tags.push_back(std::move(*tag));
  };

  if (const auto list = environment("LANGUAGE")) {
    std::string_view rest = *list;
    while (!rest.empty()) {
      const auto colon = rest.find(':');
      add(rest.substr(0, colon));
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const auto value = environment(name);
    if (value && !value->empty()) {
      add(*value);
      break;
    }
  }
  return tags;
}

}  // namespace halvex::util
