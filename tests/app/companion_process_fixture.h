#pragma once

// A fixture for tests that run halvex-subapp as a process of its own and speak to its port byte
// by byte: the companion on a runtime folder of the test's, every line of its log in a file there.

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "platform/ipc/raw_port_peer.h"
#include "support/separate_processes.h"
#include "support/test_env.h"

namespace halvex::test {

class CompanionProcessTest : public ::testing::Test {
 protected:
  // Starts the companion with `extra` in its environment and waits until its port listens (the
  // socket file appears at bind, a moment before that). Call from SetUp, with
  // ASSERT_NO_FATAL_FAILURE.
  void startCompanion(const QProcessEnvironment& extra = {}) {
    ASSERT_TRUE(runtime_.isValid());
    QProcessEnvironment env = companionEnvironment(runtime_.path());
    env.insert("HALVEX_LOG_STDERR", "1");
    env.insert(extra);
    subapp_.setProcessEnvironment(env);
    // Into a file: a pipe nobody drains would block the companion's logging.
    subapp_.setStandardErrorFile(path("subapp.log"));
    subapp_.start(companionProgram(), {});
    ASSERT_TRUE(subapp_.waitForStarted(5000));
    ASSERT_TRUE(waitUntil([&] { return RawPeer(companionSocket()).connected(); }));
  }
  void TearDown() override {
    subapp_.terminate();
    subapp_.waitForFinished(5000);
  }

  QString path(const QString& name) const { return runtime_.filePath(name); }
  std::string companionSocket() const { return path("com.halvex.subappRel").toStdString(); }
  std::string mainClientSocket() const { return path("com.halvex.mainappRel").toStdString(); }
  bool running() const { return subapp_.state() == QProcess::Running; }
  qint64 companionPid() const { return subapp_.processId(); }

  // The companion's answer to the main client's process-id query (1/16), as it sends it.
  std::string pidAnswer() const {
    return "{\n  \"ActionTarget\" : 1,\n  \"ActionType\" : 16,\n  \"ActionValue\" : " +
           std::to_string(subapp_.processId()) + "\n}";
  }

  // Calls `read` with each line of the companion's log so far (written by a thread of its own:
  // the last line may not be whole yet).
  template <typename Read>
  void readLog(Read&& read) const {
    std::ifstream log(path("subapp.log").toStdString());
    for (std::string line; std::getline(log, line);) read(line);
  }
  // How many lines of the companion's log hold `needle`.
  int logCount(const std::string& needle) const {
    int count = 0;
    readLog([&](const std::string& line) { count += line.find(needle) != std::string::npos; });
    return count;
  }

  // A request on the companion's port that sends nothing gets its reply.
  bool portAnswers() const {
    RawPeer peer(companionSocket());
    const std::string text = R"({"ActionTarget":9})";
    return peer.write(RawPeer::requestFrame(1, text)) &&
           peer.readReply() == "i have receive:" + text;
  }

 private:
  QTemporaryDir runtime_;
  QProcess subapp_;
};

}  // namespace halvex::test
