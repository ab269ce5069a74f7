#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/message/json_value_fwd.h"
#include "shell/util/environment.h"

class TCPropertySource;
struct TCObjectValue;

// Process-wide utilities, as class methods only. Main thread only: the text lookup caches the
// string tables it reads, and the environment it reads through is set on the main thread.
class TCPublicUtil {
 public:
  TCPublicUtil() = delete;

  // --- Localised texts and languages ---

  // The text for `key` in the main client's default string table when its bundle is reachable
  // (a "com.brisko.TaviClient" folder with strings/ in a data folder), else in ours; the key
  // itself when the chosen bundle has no text for it. There is no second lookup in the other
  // bundle. Each bundle's tables are consulted along the preferred languages, then English.
  static QString localizedString(std::string_view key);
  // The same with a named table (strings/<table>/<language>.json).
  static QString localizedString(std::string_view key, std::string_view table);
  // Whether the first preferred language is neither simplified nor traditional Chinese (the tag
  // contains neither "zh-Hans" nor "zh-Hant"); true when no language is set.
  static bool isBaseOfCurrentLanguage();
  // "zh-CN" for simplified Chinese first, "zh-TW" for traditional, else "en-US".
  static std::string currentLocalLanguage();
  // The preferred languages as tags, best first (from LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
  static std::vector<std::string> preferredLanguages();
  // Where the lookups read languages and data folders from; the process's environment until set.
  // Tests set their own and restore systemEnvironment() afterwards.
  static void setEnvironment(halvex::util::EnvironmentLookup environment);

  // --- URLs and input checks ---

  // Percent-encodes everything a URL query may not hold as it stands, then "+" as "%2B".
  static std::string escapeUrlString(std::string_view text);
  // Percent-encodes the UTF-8 bytes of every character except letters, digits and "-._~".
  static std::string urlEncode(std::string_view text);
  // Replaces percent escapes; nullopt when an escape is malformed or the result is not UTF-8.
  static std::optional<std::string> urlDecode(std::string_view text);
  // A non-empty run of decimal digits whose value lies in 0 to 65535.
  static bool isValidPortNumber(std::string_view text);
  // A non-empty run of decimal digits, nothing else.
  static bool deptNumInputShouldNumber(std::string_view text);
  // Appends "key=value" to `url`, after "&" when it already has a "?", else after "?".
  static std::string appendParam2URL(std::string_view url, std::string_view key,
                                     std::string_view value);
  // In "a=1&b=2": the value after the first "=" of the last part whose name is `key`; empty when
  // no part matches.
  static std::string getParamterValueFromUrlQuerysByKey(std::string_view query,
                                                        std::string_view key);

  // --- Values ---

  // The string when `object` is one, else the empty text.
  static std::string getSafeString(const JsonValue* object);
  // A NUL-terminated UTF-8 text as a string; empty for none.
  static std::string NSStringFromCString(const char* text);
  // The member read as an integer / truth value (the reading rules of incoming values) when the
  // dictionary has `key`, else the default.
  static std::int32_t getIntFromDictionary(const JsonValue* dictionary, std::string_view key,
                                           std::int32_t defaultValue);
  static bool getBoolFromDictionary(const JsonValue* dictionary, std::string_view key,
                                    bool defaultValue);
  // The member itself, whatever its type, when the dictionary has `key`, else the default.
  static JsonValue getStringFromDictionary(const JsonValue* dictionary, std::string_view key,
                                           const JsonValue& defaultValue);

  // --- Base64 (RFC 4648 alphabet, padded with "=") ---

  // Empty for empty data.
  static std::string base64StringFromData(std::string_view bytes);
  // White space is skipped and "=" ignored; nullopt for empty text, a character outside the
  // alphabet, or a last group of a single character.
  static std::optional<std::string> dataFromBase64String(std::string_view text);
  // Decodes and reads the bytes as UTF-8; nullopt when either step fails.
  static std::optional<std::string> decodeBase64String(std::string_view text);
  // As above, but `defaultValue` for empty text.
  static std::optional<std::string> decodeBase64String(std::string_view text,
                                                       std::string_view defaultVaule);

  // --- JSON ---

  // The pretty-printed text; nullopt (and "Got an error: ..." in the system log) for a value JSON
  // cannot hold, such as a NaN.
  static std::optional<std::string> data2jsonString(const JsonValue& object);
  // The decoded value; nullopt (and "json parse error ：..." in the system log) for a bad text.
  static std::optional<JsonValue> dictionaryWithJsonString(std::string_view text);
  // An object's declared properties by name, each through getObjectInternal; a property with no
  // value becomes null.
  static JsonValue getObjectData(const TCPropertySource& object);
  // Plain values unchanged; arrays and dictionaries element by element; objects through
  // getObjectData. Objects nested deeper than 64 levels (a cycle) become null.
  static JsonValue getObjectInternal(const TCObjectValue& value);
  enum class JsonWriting { Compact, Pretty };
  // JSON text of getObjectData; nullopt with `error` filled when it cannot be written.
  static std::optional<std::string> getJSON(const TCPropertySource& object, JsonWriting options,
                                            std::string* error);
};
