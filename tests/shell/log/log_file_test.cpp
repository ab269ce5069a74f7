#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include "log_fixture.h"
#include "shell/log/log_file_writer.h"

namespace halvex::test {
namespace {

namespace fs = std::filesystem;
using LogFileTest = LogFixture;
using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

mode_t modeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

ino_t inodeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_ino;
}

void writeFile(const std::string& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST_F(LogFileTest, LinesBeforeThePathNeverReachTheFile) {
  const std::string file = path("log.txt");
  logInfo("early");
  UILogFileManager::setFilePath(file);
  logInfo("late");  // right after the path, without waiting: the path already applies
  UILogFileManager::drainForTests();
  EXPECT_EQ(fileLines(file), Lines{"[I] late"});
  EXPECT_EQ(systemLines("[I]"), (Lines{"[I] early", "[I] late"}));
}

TEST_F(LogFileTest, MissingFoldersAndTheFileAreCreatedOwnerOnly) {
  const std::string file = path("a/b/c/log.txt");
  UILogFileManager::setFilePath(file);
  logInfo("first");
  UILogFileManager::drainForTests();
  EXPECT_EQ(fileLines(file), Lines{"[I] first"});
  EXPECT_EQ(modeOf(path("a")), 0700u);
  EXPECT_EQ(modeOf(path("a/b")), 0700u);
  EXPECT_EQ(modeOf(path("a/b/c")), 0700u);
  EXPECT_EQ(modeOf(file), 0600u);
}

TEST_F(LogFileTest, SamePathChangesNothingAndANewPathLeavesTheOldFileAlone) {
  const std::string first = path("one.txt");
  const std::string second = path("two.txt");
  UILogFileManager::setFilePath(first);
  logInfo("a");
  UILogFileManager::setFilePath(first);
  logInfo("b");
  UILogFileManager::setFilePath(second);
  logInfo("c");
  UILogFileManager::setFilePath("");
  logInfo("d");  // no path: system log only
  UILogFileManager::drainForTests();
  EXPECT_EQ(fileLines(first), (Lines{"[I] a", "[I] b"}));
  EXPECT_EQ(fileLines(second), Lines{"[I] c"});
}

TEST_F(LogFileTest, RelativePathIsRefusedAndThePreviousOneKept) {
  const std::string file = path("log.txt");
  UILogFileManager::setFilePath(file);
  UILogFileManager::setFilePath("logs/log.txt");
  logInfo("kept");
  UILogFileManager::drainForTests();
  EXPECT_EQ(fileLines(file), Lines{"[I] kept"});
  EXPECT_EQ(systemLines("logFile:").size(), 1u);
  EXPECT_FALSE(fs::exists("logs/log.txt"));
}

TEST_F(LogFileTest, OverTheLimitTheFileStartsAfreshInPlace) {
  const struct {
    off_t size;
    bool startsAfresh;
  } rows[] = {{UILogFileManager::kSizeLimit, false}, {UILogFileManager::kSizeLimit + 1, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.size);
    const std::string file = path("big-" + std::to_string(row.size));
    writeFile(file, "");
    ASSERT_EQ(::truncate(file.c_str(), row.size), 0);
    const ino_t inode = inodeOf(file);
    UILogFileManager::setFilePath(file);
    logInfo("next");
    UILogFileManager::drainForTests();

    const std::string lineEnd = " [I] next\n";
    const std::string text = readFile(file);
    EXPECT_EQ(inodeOf(file), inode);
    EXPECT_TRUE(text.ends_with(lineEnd));
    if (row.startsAfresh) {
      EXPECT_EQ(fileLines(file), Lines{"[I] next"});
    } else {
      EXPECT_EQ(text.size(), static_cast<std::size_t>(row.size) + 18 + lineEnd.size());
    }
  }
  EXPECT_EQ(systemLines("logFile:"), Lines{"logFile: removeFile Success"});
}

// Each row puts something unusable at the log path; the line is lost with a system-log report, the
// thing at the path is left as it was, and the next line to a sound path is written.
TEST_F(LogFileTest, UnusablePathLosesOnlyThatLine) {
  const struct {
    const char* name;
    std::function<std::string(LogFixture&)> arrange;  // returns the log path
    std::function<void(LogFixture&, const std::string&)> check;
    Lines reports;
  } rows[] = {
      {"symbolic link to a file",
       [](LogFixture& f) {
         writeFile(f.path("target"), "untouched");
         fs::create_symlink(f.path("target"), f.path("link"));
         return f.path("link");
       },
       [](LogFixture& f, const std::string&) {
         EXPECT_EQ(readFile(f.path("target")), "untouched");
       },
       {"logFile: creat File Failed:Too many levels of symbolic links",
        "logFile:getFileSize log file create failed"}},
      {"dangling symbolic link",
       [](LogFixture& f) {
         fs::create_symlink(f.path("nowhere"), f.path("dangling"));
         return f.path("dangling");
       },
       [](LogFixture& f, const std::string&) { EXPECT_FALSE(fs::exists(f.path("nowhere"))); },
       {"logFile: creat File Failed:Too many levels of symbolic links",
        "logFile:getFileSize log file create failed"}},
      {"directory",
       [](LogFixture& f) {
         fs::create_directory(f.path("dir"));
         return f.path("dir");
       },
       [](LogFixture&, const std::string& at) { EXPECT_TRUE(fs::is_directory(at)); },
       {"logFile: creat File Failed:Is a directory", "logFile:getFileSize log file create failed"}},
      {"folder that is a file",
       [](LogFixture& f) {
         writeFile(f.path("plain"), "plain");
         return f.path("plain/sub/log.txt");
       },
       [](LogFixture& f, const std::string&) { EXPECT_EQ(readFile(f.path("plain")), "plain"); },
       {"logFile: creat File Failed:Not a directory",
        "logFile:getFileSize log file create failed"}},
  };
  int round = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::size_t reportsBefore = systemLines("logFile").size();
    const std::string bad = row.arrange(*this);
    UILogFileManager::setFilePath(bad);
    logInfo("lost");
    const std::string good = path("good-" + std::to_string(++round));
    UILogFileManager::setFilePath(good);
    logInfo("written");
    UILogFileManager::drainForTests();

    row.check(*this, bad);
    EXPECT_EQ(fileLines(good), Lines{"[I] written"});
    const auto reports = systemLines("logFile");
    Lines expected = row.reports;
    expected.push_back(
        "logFile: lines lost while the log file could not be written: 1 (given up for another "
        "path)");
    EXPECT_EQ(Lines(reports.begin() + static_cast<long>(reportsBefore), reports.end()), expected);
  }
}

// A folder that cannot hold the file is reported once, not for every line: the lines are counted
// and the count is reported when the file is given up. The file is not tried again for each line.
TEST_F(LogFileTest, UnwritableFolderIsReportedOnceWithTheLinesLost) {
  writeFile(path("plain"), "plain");
  UILogFileManager::setFilePath(path("plain/sub/log.txt"));
  for (int i = 0; i < 1000; ++i) {
    logInfo("lost " + std::to_string(i));
    if (i % 100 == 0) UILogFileManager::drainForTests();  // batches of their own
  }
  UILogFileManager::drainForTests();
  EXPECT_EQ(systemLines("logFile"), (Lines{"logFile: creat File Failed:Not a directory",
                                           "logFile:getFileSize log file create failed"}));
  UILogFileManager::setFilePath("");
  UILogFileManager::drainForTests();
  EXPECT_EQ(systemLines("logFile: lines lost"),
            Lines{"logFile: lines lost while the log file could not be written: 1000 (given up "
                  "for another path)"});
}

TEST_F(LogFileTest, FileRemovedBetweenLinesIsMadeAgain) {
  const std::string file = path("log.txt");
  UILogFileManager::setFilePath(file);
  logInfo("a");
  UILogFileManager::drainForTests();
  fs::remove(file);
  logInfo("b");
  UILogFileManager::drainForTests();
  EXPECT_EQ(fileLines(file), Lines{"[I] b"});
}

// A write that stops part-way (the disk fills up) must not leave half a line for the next one to
// run into. The per-process file-size limit makes the write stop part-way, also for root.
TEST_F(LogFileTest, WriteStoppedPartWayLeavesNoFragment) {
  const std::string file = path("log.txt");
  writeFile(file, "before\n");
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit tight = saved;
  tight.rlim_cur = 20;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
  UILogFileManager::setFilePath(file);
  logInfo("this line does not fit");
  UILogFileManager::drainForTests();
  // The failure rests the file for a while: these lines are counted, not tried.
  logInfo("lost while the file rests");
  logInfo("this one too");
  UILogFileManager::drainForTests();
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(readFile(file), "before\n");
  EXPECT_EQ(systemLines("logFile"),
            Lines{"logFile: log file write failed: File too large; lines are lost until it works "
                  "again"});

  log::LogFileWriter::setFirstRetryForTests(0ms);
  logInfo("this one does");
  UILogFileManager::drainForTests();
  log::LogFileWriter::setFirstRetryForTests(log::LogFileWriter::kFirstRetry);
  const std::string text = readFile(file);
  EXPECT_TRUE(text.starts_with("before\n"));
  EXPECT_TRUE(text.ends_with(" [I] this one does\n"));
  EXPECT_EQ(systemLines("logFile: lines lost"),
            Lines{"logFile: lines lost while the log file could not be written: 3 (it can be "
                  "written again)"});
}

TEST_F(LogFileTest, LinesFromManyThreadsKeepTheirOrder) {
  const std::string file = path("log.txt");
  UILogFileManager::setFilePath(file);
  constexpr int kThreads = 8;
  constexpr int kLines = 100;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int n = 0; n < kLines; ++n) UILogImpl("UI", UILogLevelDebug, "t{} n{}", t, n);
    });
  for (auto& thread : threads) thread.join();
  UILogFileManager::drainForTests();

  std::vector<int> next(kThreads, 0);
  const auto lines = fileLines(file);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
  for (const auto& line : lines) {
    int t = -1;
    int n = -1;
    ASSERT_EQ(std::sscanf(line.c_str(), "[D] t%d n%d", &t, &n), 2) << line;
    ASSERT_TRUE(t >= 0 && t < kThreads);
    EXPECT_EQ(n, next[static_cast<std::size_t>(t)]++) << line;
  }
}

// A burst is written in batches through the open file: every line, in order, and a file moved
// away between batches is followed by a new one at the path.
TEST_F(LogFileTest, BurstOfLinesIsWrittenWholeAndInOrder) {
  const std::string file = path("log.txt");
  UILogFileManager::setFilePath(file);
  constexpr int kLines = 100000;
  for (int n = 0; n < kLines; ++n) UILogFileManager::writeString("line " + std::to_string(n));
  UILogFileManager::drainForTests();
  const auto lines = fileLines(file);
  ASSERT_EQ(lines.size(), std::size_t(kLines));
  for (int n = 0; n < kLines; ++n) ASSERT_EQ(lines[std::size_t(n)], "line " + std::to_string(n));

  fs::rename(file, path("moved.txt"));
  UILogFileManager::writeString("after the move");
  UILogFileManager::drainForTests();
  EXPECT_EQ(fileLines(file), Lines{"after the move"});
  EXPECT_EQ(fileLines(path("moved.txt")).size(), std::size_t(kLines));
}

TEST_F(LogFileTest, FileOperationsReportTheirOutcome) {
  EXPECT_FALSE(UILogFileManager::creatFile(""));

  const std::string fresh = path("x/y.txt");
  EXPECT_EQ(UILogFileManager::getFileSize(fresh), 0);
  EXPECT_EQ(modeOf(fresh), 0600u);
  writeFile(fresh, "12345");
  EXPECT_EQ(UILogFileManager::getFileSize(fresh), 5);
  EXPECT_TRUE(UILogFileManager::creatFile(fresh));

  EXPECT_FALSE(UILogFileManager::removeFile(path("x")));
  EXPECT_TRUE(fs::is_directory(path("x")));
  EXPECT_TRUE(UILogFileManager::removeFile(fresh));
  EXPECT_FALSE(fs::exists(fresh));
  EXPECT_FALSE(UILogFileManager::removeFile(fresh));

  EXPECT_EQ(systemLines("logFile"),
            (Lines{"logFile: removeFile Field：Is a directory", "logFile: removeFile Success",
                   "logFile: removeFile Field：No such file or directory"}));
}

}  // namespace
}  // namespace halvex::test
