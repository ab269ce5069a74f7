#include "app/command_line.h"

#include <fmt/format.h>

namespace {

constexpr const char* kHelp =
    "Usage: halvex-subapp [--help] [--version]\n"
    "\n"
    "The companion of the Halvex meeting client: the content bar, share-source picker,\n"
    "annotation toolbar, floating video window and incoming-call notice that float above what\n"
    "you share. The main client starts it and drives it over the local port\n"
    "$XDG_RUNTIME_DIR/com.halvex.subappRel (or the D-Bus session bus); run by hand, it waits\n"
    "for those messages.\n"
    "\n"
    "It needs an X11 display (Xorg, or XWayland for X11 clients); Wayland-only sessions are not\n"
    "supported. SIGTERM or Ctrl-C ends it cleanly.\n"
    "\n"
    "  -h, --help      show this help and exit\n"
    "  -V, --version   show the version and exit\n"
    "\n"
    "Errors and warnings go to standard error when it is a terminal, and always to the system\n"
    "log; HALVEX_LOG_STDERR=1 copies every log line to standard error.\n";

}  // namespace

CommandLineRequest readCommandLine(const std::vector<std::string>& arguments) {
  // arguments[0] is the program's name.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "-h" || argument == "--help") {
      return {CommandLineRequest::Action::ShowHelp, kHelp};
    }
    if (argument == "-V" || argument == "--version") {
      return {CommandLineRequest::Action::ShowVersion,
              fmt::format("halvex-subapp {}\n", HALVEX_VERSION)};
    }
  }
  if (arguments.size() > 1) {
    return {CommandLineRequest::Action::Refuse,
            fmt::format("halvex-subapp: unexpected argument '{}' (try --help)\n", arguments[1])};
  }
  return {};
}
