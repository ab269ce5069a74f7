#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class QProcess;

namespace halvex::test {

// Makes the processes `process` starts die with the test process (SIGKILL when it goes), as the
// window managers, compositors and applications of a test desktop must. Call before start().
void killWithTestProcess(QProcess& process);

// A helper program of the test process (an X server, a session bus) that dies with it: the child
// asks the kernel for SIGKILL when its parent goes, so a test that crashes or is killed on a
// time-out leaves nothing behind. Started before Qt exists, so plain fork and exec. Main thread
// only (the death signal follows the thread that forked).
class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts `argv` (looked up on PATH) with its standard output on a pipe for readLine, its
  // standard error the test's own. Empty on success, else why.
  std::string start(const std::vector<std::string>& argv);
  // One line of the child's standard output, without its newline; empty after `limitMs` or when
  // the child closed it.
  std::string readLine(int limitMs);
  // SIGTERM, then SIGKILL when it lingers; reaps the child.
  void stop();
  bool running();

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  std::string buffered_;
};

}  // namespace halvex::test
