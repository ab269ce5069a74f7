#include <fmt/format.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <optional>

#include "platform/process/linux_process_service.h"
#include "platform/process/proc_scan.h"
#include "platform/runloop/run_loop.h"
#include "support/test_env.h"

extern char** environ;

using namespace halvex::platform;
using namespace std::chrono_literals;

namespace {

// A copy of sleep(1) under a name no other process has, so counts by name are exact even while
// other test binaries run in parallel.
class UniqueProgram {
 public:
  UniqueProgram() : dir_(QString::fromUtf8(HALVEX_BUILD_DIR) + "/hxproc-XXXXXX") {
    static int serial = 0;
    name_ = fmt::format("hxsleep-{}-{}", ::getpid(), ++serial);
    path_ = dir_.filePath(QString::fromStdString(name_)).toStdString();
    std::filesystem::copy_file("/bin/sleep", path_);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
  }
  ~UniqueProgram() {
    for (pid_t pid : children_) stop(pid);
  }

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }

  pid_t spawn() {
    const std::string seconds = "30";
    char* argv[] = {name_.data(), const_cast<char*>(seconds.c_str()), nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, path_.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
    children_.push_back(pid);
    return pid;
  }

  // Ends a child and reaps it; its id is then free for reuse.
  void stop(pid_t pid) {
    if (std::erase(children_, pid) == 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }

 private:
  QTemporaryDir dir_;
  std::string name_;
  std::string path_;
  std::vector<pid_t> children_;
};

std::string ownExecutableName() {
  return std::filesystem::read_symlink("/proc/self/exe").filename().string();
}

}  // namespace

TEST(ProcessServiceTest, OwnProcessIsFoundByItsExecutableName) {
  LinuxProcessService service;
  EXPECT_EQ(service.ownProcessId(), ::getpid());
  // Other copies of this test binary may run in parallel: ours must be among them.
  const auto pids = service.runningApplications(ownExecutableName());
  EXPECT_NE(std::find(pids.begin(), pids.end(), ::getpid()), pids.end());
}

TEST(ProcessServiceTest, CountsProcessesByName) {
  LinuxProcessService service;
  UniqueProgram program;
  EXPECT_TRUE(service.runningApplications(program.name()).empty());
  const pid_t first = program.spawn();
  ASSERT_GT(first, 0);
  EXPECT_EQ(service.runningApplications(program.name()), std::vector<pid_t>{first});
  const pid_t second = program.spawn();
  ASSERT_GT(second, 0);
  EXPECT_EQ(service.runningApplications(program.name()),
            (std::vector<pid_t>{std::min(first, second), std::max(first, second)}));
  program.stop(first);
  EXPECT_EQ(service.runningApplications(program.name()), std::vector<pid_t>{second});
}

TEST(ProcessServiceTest, NamesThatMatchNothing) {
  LinuxProcessService service;
  const std::string own = ownExecutableName();
  const std::vector<std::string> names = {"hx-no-such-program-here", "", "/proc/self/exe",
                                          "bin/" + own, own + " (deleted)"};
  for (const std::string& name : names) {
    EXPECT_TRUE(service.runningApplications(name).empty()) << name;
  }
}

TEST(ProcessServiceTest, ExecutableReplacedOnDiskKeepsItsName) {
  LinuxProcessService service;
  UniqueProgram program;
  const pid_t pid = program.spawn();
  ASSERT_GT(pid, 0);
  std::filesystem::remove(program.path());  // the kernel now reports "... (deleted)"
  EXPECT_EQ(service.runningApplications(program.name()), std::vector<pid_t>{pid});
}

TEST(ProcessServiceTest, ExecutableNameOfLinkTargets) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> rows = {
      {"/usr/bin/tavi", "tavi"},           {"/opt/Tavi Client/tavi client", "tavi client"},
      {"/usr/bin/tavi (deleted)", "tavi"}, {"relative", "relative"},
      {"/usr/bin/", std::nullopt},         {"", std::nullopt},
      {" (deleted)", std::nullopt},
  };
  for (const auto& [target, expected] : rows) {
    EXPECT_EQ(procfs::executableName(target), expected) << target;
  }
}

// A /proc lookalike full of what a live one can hold: entries that are not processes, processes
// without an executable (kernel threads, zombies), ids that overflow.
TEST(ProcessServiceTest, ScanSkipsEntriesItCannotRead) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const std::filesystem::path base = root.path().toStdString();
  auto process = [&](const std::string& id, const char* exe) {
    std::filesystem::create_directory(base / id);
    if (exe) std::filesystem::create_symlink(exe, base / id / "exe");
  };
  process("12", "/usr/bin/tavi");
  process("7", "/usr/bin/tavi (deleted)");
  process("13", "/usr/bin/other");
  process("14", nullptr);
  process("99999999999999999999", "/usr/bin/tavi");
  process("self", "/usr/bin/tavi");
  process("0", "/usr/bin/tavi");
  QFile file(QString::fromStdString((base / "15").string()));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));

  EXPECT_EQ(procfs::processesByExecutableName(base.c_str(), ::geteuid(), "tavi"),
            (std::vector<ProcessId>{7, 12}));
  // Another user's processes are never ours.
  EXPECT_TRUE(procfs::processesByExecutableName(base.c_str(), ::geteuid() + 1, "tavi").empty());
  EXPECT_TRUE(procfs::processesByExecutableName("/nonexistent", ::geteuid(), "tavi").empty());
}

TEST(ProcessServiceTest, TerminationWatchReportsOnceWhenTheProcessExits) {
  LinuxProcessService service;
  UniqueProgram program;
  const pid_t pid = program.spawn();
  ASSERT_GT(pid, 0);
  int calls = 0;
  auto started = service.watchTermination(pid, [&] { ++calls; });
  ASSERT_TRUE(started) << started.error;
  EXPECT_TRUE(started.watch->isActive());
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 0);

  program.stop(pid);
  EXPECT_TRUE(halvex::test::waitUntil([&] { return calls > 0; }));
  // The pidfd stays readable after the exit; the watch must not report it again.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(started.watch->isActive());
}

TEST(ProcessServiceTest, TerminationWatchReportsDuringAModalRun) {
  LinuxProcessService service;
  UniqueProgram program;
  const pid_t pid = program.spawn();
  ASSERT_GT(pid, 0);
  ModalRun modal;
  RunLoopMode modeAtReport = RunLoopMode::Default;
  auto started = service.watchTermination(pid, [&] {
    modeAtReport = RunLoop::main().currentMode();
    modal.stop(1);
  });
  ASSERT_TRUE(started) << started.error;
  RunLoop::post([&] { program.stop(pid); });
  QTimer::singleShot(5s, [&] { modal.stop(0); });  // bounds the test should the report not come
  EXPECT_EQ(modal.exec(), 1);
  EXPECT_EQ(modeAtReport, RunLoopMode::Modal);
}

TEST(ProcessServiceTest, ProcessAlreadyGoneIsReportedTerminatedFromTheMainQueue) {
  LinuxProcessService service;
  UniqueProgram program;
  const pid_t pid = program.spawn();
  ASSERT_GT(pid, 0);
  program.stop(pid);  // exited and reaped

  int calls = 0;
  auto started = service.watchTermination(pid, [&] { ++calls; });
  ASSERT_TRUE(started) << started.error;
  EXPECT_EQ(calls, 0);  // never from inside the call that starts the watch
  EXPECT_TRUE(halvex::test::waitUntil([&] { return calls > 0; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 1);
}

TEST(ProcessServiceTest, CancelledOrDestroyedWatchesNeverReport) {
  LinuxProcessService service;
  UniqueProgram program;
  const pid_t running = program.spawn();
  const pid_t gone = program.spawn();
  ASSERT_GT(running, 0);
  ASSERT_GT(gone, 0);
  program.stop(gone);

  int calls = 0;
  auto cancelled = service.watchTermination(running, [&] { ++calls; });
  auto destroyed = service.watchTermination(running, [&] { ++calls; });
  auto goneCancelled = service.watchTermination(gone, [&] { ++calls; });
  ASSERT_TRUE(cancelled && destroyed && goneCancelled);
  cancelled.watch->cancel();
  EXPECT_FALSE(cancelled.watch->isActive());
  destroyed.watch.reset();
  goneCancelled.watch->cancel();

  int witness = 0;
  auto control = service.watchTermination(running, [&] { ++witness; });
  program.stop(running);
  EXPECT_TRUE(halvex::test::waitUntil([&] { return witness > 0; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 0);
}

TEST(ProcessServiceTest, WatchMayBeDestroyedByItsOwnCallback) {
  LinuxProcessService service;
  UniqueProgram program;
  const pid_t pid = program.spawn();
  ASSERT_GT(pid, 0);
  TerminationWatchStart started;
  bool reported = false;
  started = service.watchTermination(pid, [&] {
    started.watch.reset();
    reported = true;
  });
  ASSERT_TRUE(started);
  program.stop(pid);
  EXPECT_TRUE(halvex::test::waitUntil([&] { return reported; }));
  EXPECT_FALSE(started.watch);
}

TEST(ProcessServiceTest, InvalidProcessIdsCannotBeWatched) {
  LinuxProcessService service;
  for (ProcessId pid : {0, -1}) {
    const auto started = service.watchTermination(pid, [] {});
    EXPECT_FALSE(started) << pid;
    EXPECT_FALSE(started.error.empty());
  }
}

TEST(ProcessServiceTest, ActivationFailsForProcessesWithoutWindows) {
  LinuxProcessService service;
  UniqueProgram program;
  const pid_t windowless = program.spawn();
  ASSERT_GT(windowless, 0);
  for (ProcessId pid : {windowless, 0, -1, 0x7ffffff0}) {
    EXPECT_FALSE(service.activateApplication(pid)) << pid;
  }
}

TEST(ProcessServiceTest, TellsWhetherOneProcessIsAnApplication) {
  LinuxProcessService service;
  UniqueProgram program;
  const pid_t child = program.spawn();
  ASSERT_GT(child, 0);
  ASSERT_TRUE(halvex::test::waitUntil(
      [&] { return service.runningApplications(program.name()).size() == 1; }));
  EXPECT_TRUE(service.isApplication(child, program.name()));
  EXPECT_FALSE(service.isApplication(child, "another-name"));
  EXPECT_FALSE(service.isApplication(child, ""));
  EXPECT_FALSE(service.isApplication(child, "/bin/" + program.name()));
  EXPECT_FALSE(service.isApplication(0, program.name()));
  EXPECT_FALSE(service.isApplication(-1, program.name()));
  program.stop(child);
  EXPECT_FALSE(service.isApplication(child, program.name()));
}
