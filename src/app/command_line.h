#pragma once

#include <string>
#include <vector>

// What the program was asked on its command line. It takes no arguments of its own beyond
// --help and --version, which answer without a display, as Linux programs do.
struct CommandLineRequest {
  enum class Action { Run, ShowHelp, ShowVersion, Refuse };
  Action action = Action::Run;
  std::string text;  // the help or version text, or why the command line was refused
};

CommandLineRequest readCommandLine(const std::vector<std::string>& arguments);

// Exit status of a refused command line (as for a usage error elsewhere).
inline constexpr int kUsageExitStatus = 2;
