// The program's command line, as a user meets it: the built program started as a child process.

#include "app/command_line.h"

#include <gmock/gmock.h>

#include <QProcess>
#include <QTemporaryDir>

#include "support/separate_processes.h"

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

struct Finished {
  QProcess::ExitStatus status;
  int code;
  std::string out;
  std::string err;
};

// Runs the program without any display (no X, no Wayland socket that works, no platform chosen).
Finished runWithoutDisplay(const QStringList& arguments) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "QT_QPA_PLATFORM", "HALVEX_LOG_STDERR"}) env.remove(name);
  env.insert("WAYLAND_DISPLAY", "wayland-nowhere");
  QTemporaryDir runtime;
  env.insert("XDG_RUNTIME_DIR", runtime.path());
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(halvex::test::companionProgram(), arguments);
  EXPECT_TRUE(process.waitForFinished(10000));
  return {process.exitStatus(), process.exitCode(), process.readAllStandardOutput().toStdString(),
          process.readAllStandardError().toStdString()};
}

TEST(CommandLine, HelpAndVersionAnswerWithoutADisplay) {
  for (const char* option : {"--help", "-h"}) {
    const Finished run = runWithoutDisplay({option});
    EXPECT_EQ(run.status, QProcess::NormalExit) << option;
    EXPECT_EQ(run.code, 0) << option;
    EXPECT_THAT(run.out, StartsWith("Usage: halvex-subapp [--help] [--version]\n")) << option;
    EXPECT_THAT(run.out, HasSubstr("Wayland-only sessions are not")) << option;
    EXPECT_EQ(run.err, "") << option;
  }
  for (const char* option : {"--version", "-V"}) {
    const Finished run = runWithoutDisplay({option});
    EXPECT_EQ(run.status, QProcess::NormalExit) << option;
    EXPECT_EQ(run.code, 0) << option;
    EXPECT_EQ(run.out, std::string("halvex-subapp ") + HALVEX_VERSION + "\n") << option;
    EXPECT_EQ(run.err, "") << option;
  }
}

TEST(CommandLine, StartWithoutAnX11DisplaySaysSoInOneLine) {
  const Finished run = runWithoutDisplay({});
  EXPECT_EQ(run.status, QProcess::NormalExit);  // no abort
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "halvex-subapp: needs an X11 display, and none could be opened (is DISPLAY set?); "
            "Wayland-only sessions are not supported\n");
}

TEST(CommandLine, DisplayThatCannotBeOpenedIsNoDisplay) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("QT_QPA_PLATFORM");
  env.insert("DISPLAY", ":31999");  // no server listens there
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(halvex::test::companionProgram(), {});
  ASSERT_TRUE(process.waitForFinished(10000));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 1);
  EXPECT_THAT(process.readAllStandardError().toStdString(),
              StartsWith("halvex-subapp: needs an X11 display"));
}

TEST(CommandLine, AnythingElseIsAUsageError) {
  for (const char* argument : {"--hlep", "-x", "file.txt"}) {
    const Finished run = runWithoutDisplay({argument});
    EXPECT_EQ(run.status, QProcess::NormalExit) << argument;
    EXPECT_EQ(run.code, kUsageExitStatus) << argument;
    EXPECT_EQ(run.err,
              std::string("halvex-subapp: unexpected argument '") + argument + "' (try --help)\n");
  }
}

}  // namespace
