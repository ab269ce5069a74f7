#pragma once

#include <QRectF>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/message/json_value_fwd.h"

// Reading rules for every incoming value: one place that every controller uses.
// All readers take a possibly-null pointer (a missing member) and never throw.
namespace halvex::message {

// The member `key` of an object, or nullptr when `object` is not an object or lacks the key.
const JsonValue* member(const JsonValue& object, std::string_view key);
// Element `index` of an array, or nullptr when `array` is null, not an array, or too short.
const JsonValue* element(const JsonValue* array, std::size_t index);
// `value` when it is an array of at least `count` elements, else nullptr: a row that reads
// positions 0..count-1 checks this first and leaves its message without effect otherwise.
const JsonValue* arrayWithAtLeast(const JsonValue* value, std::size_t count);
// True for a number, a boolean or a string: the JSON types an integer or truth value is read from.
bool isScalar(const JsonValue* value);

// Integers: a JSON number (fraction cut off), true/false (1/0), or a string that begins, after
// blanks (space, tab, line feed, vertical tab, form feed, carriage return) and an optional sign,
// with decimal digits; anything else reads 0. Values that do not fit saturate (a negative value
// read as unsigned is 0); NaN and infinities read 0. Never locale-dependent.
std::int64_t readInt64(const JsonValue* value);
std::int32_t readInt32(const JsonValue* value);
std::uint64_t readUnsigned(const JsonValue* value);

// Truth values: true, a non-zero number, or a string that begins, after blanks, an optional sign
// and zeros, with Y, y, T, t or a digit 1 to 9; false otherwise, a missing member included.
bool readBool(const JsonValue* value);

// The float of key 208: a number, or a string that begins with a decimal number; else 0.
// NaN and infinities read 0.
double readFloat(const JsonValue* value);

// The string itself, or nullopt when the value is not a string.
std::optional<std::string> readString(const JsonValue* value);
// The same without a copy: the string inside `value`, or nullptr when it is not a string.
const std::string* stringRef(const JsonValue* value);

// Rectangle text `{{x, y}, {w, h}}`, read leniently: the first four numbers in order, missing
// ones 0 (as the original reader does). Nullopt when the value is not a string.
std::optional<QRectF> readRectText(const JsonValue* value);
QRectF rectFromText(std::string_view text);
// Shortest form: `{{0, 0}, {1440, 900}}`, `{{10.5, 20}, {100, 50}}`.
std::string rectToText(const QRectF& rect);
// A rectangle the main client may set as a frame: four finite numbers, non-negative size.
bool isUsableFrame(const QRectF& rect);
// A window frame from a rectangle text, or nullopt when the value is not a string, holds fewer
// than four numbers, has a width or height that is not positive, or has an edge X11 cannot place
// (outside -32768..32767: X coordinates are 16-bit; larger values would wrap).
std::optional<QRectF> readFrameText(const JsonValue* value);

}  // namespace halvex::message
