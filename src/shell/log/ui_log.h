#pragma once

#include <fmt/format.h>

#include <iterator>
#include <string_view>
#include <utility>

#include "shell/log/log_format.h"

// Levels of a lasting diagnostic line. The numbers travel in every call site's second argument:
// never renumber them.
enum UILogLevel : int {
  UILogLevelError = 0,
  UILogLevelWarning = 1,
  UILogLevelInfo = 2,
  UILogLevelDebug = 3,
};

namespace halvex::log {

// E, W, I or D; any other value, negative ones too, reads as an error.
char levelLetter(int level);

// Hands a finished "[<letter>] <text>" line to the log file (when a path is set) and then to the
// system log. Callable from any thread; never waits for the disk.
void emitLine(std::string_view line);

// The line's head, "[<letter>] ", written straight into the caller's buffer.
inline void appendLevelPrefix(fmt::memory_buffer& out, int level) {
  const char head[] = {'[', levelLetter(level), ']', ' '};
  out.append(head, head + sizeof head);
}

}  // namespace halvex::log

// Every lasting diagnostic line of the process. `module` is accepted for the call sites' sake and
// not used. The text is built in one stack buffer on the calling thread; the file write happens
// later on the log queue, so the caller never waits for the disk.
template <typename... Args>
void UILogImpl(const char* module, int level, fmt::format_string<Args...> format, Args&&... args) {
  static_cast<void>(module);
  fmt::memory_buffer line;
  halvex::log::appendLevelPrefix(line, level);
  try {
    fmt::format_to(std::back_inserter(line), format, std::forward<Args>(args)...);
  } catch (const std::exception&) {
    // A value whose formatting throws must not cost the line: keep the bare format text instead.
    line.resize(4);
    const fmt::string_view raw = format;
    line.append(raw.data(), raw.data() + raw.size());
  }
  halvex::log::emitLine(std::string_view(line.data(), line.size()));
}
