#include "support/companion_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace bench {
namespace {

std::filesystem::path makePrivateFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "halvex-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) std::abort();
  return pattern;
}

pid_t spawn(const std::string& program, const std::vector<std::string>& arguments,
            const std::filesystem::path& runtime, const std::filesystem::path& output) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int devNull = ::open("/dev/null", O_WRONLY);
    ::dup2(out != -1 ? out : devNull, STDOUT_FILENO);
    ::dup2(devNull, STDERR_FILENO);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  return pid;
}

bool accepts(const std::filesystem::path& socketPath) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  const bool connected =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

// User + system time from a /proc stat file: a process's (/proc/PID/stat) or one of its threads'
// (/proc/PID/task/TID/stat); 0 when the file cannot be read.
double cpuSecondsFromStat(const std::filesystem::path& statFile) {
  std::ifstream stat(statFile);
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  // The fields after the command name, which may hold blanks: it ends at the last ')'.
  const auto close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 1));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int index = 3; fields >> field; ++index) {
    if (index == 14) utime = std::strtoull(field.c_str(), nullptr, 10);
    if (index == 15) {
      stime = std::strtoull(field.c_str(), nullptr, 10);
      break;
    }
  }
  return double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
}

// A thread's time on the processor to the nanosecond, from /proc/PID/task/TID/schedstat (its
// first field); none where the kernel keeps no such count. Clock ticks (10 ms) are too coarse for
// a thread that runs a few milliseconds a second.
std::optional<double> cpuSecondsFromSchedstat(const std::filesystem::path& schedstatFile) {
  std::ifstream schedstat(schedstatFile);
  unsigned long long nanoseconds = 0;
  if (!(schedstat >> nanoseconds)) return std::nullopt;
  return double(nanoseconds) / 1e9;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments)
    : runtime_(makePrivateFolder()) {
  pid_ = spawn(program, arguments, runtime_, runtime_ / "stdout");
}

std::string ChildProcess::output() const {
  std::ifstream file(runtime_ / "stdout");
  return std::string((std::istreambuf_iterator<char>(file)), {});
}

ChildProcess::~ChildProcess() {
  stop();
  std::error_code ignored;
  std::filesystem::remove_all(runtime_, ignored);
}

bool ChildProcess::waitUntilListening(std::chrono::milliseconds limit) const {
  const auto socketPath = runtime_ / "com.halvex.subappRel";
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (accepts(socketPath)) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

int ChildProcess::runBeside(const std::string& program,
                            const std::vector<std::string>& arguments) const {
  const pid_t pid = spawn(program, arguments, runtime_, "/dev/null");
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChildProcess::startBeside(const std::string& program,
                               const std::vector<std::string>& arguments) {
  beside_.push_back(spawn(program, arguments, runtime_, "/dev/null"));
}

void ChildProcess::stop() {
  for (const pid_t pid : beside_) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
  beside_.clear();
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

ProcessSample sampleProcess(pid_t pid) {
  ProcessSample sample;
  const std::filesystem::path proc = "/proc/" + std::to_string(pid);
  sample.cpuSeconds = cpuSecondsFromStat(proc / "stat");
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(proc / "task", error)) {
    if (const auto seconds = cpuSecondsFromSchedstat(task.path() / "schedstat"))
      sample.threadCpuSeconds[static_cast<pid_t>(std::stol(task.path().filename()))] = *seconds;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
          line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        sample.contextSwitches += std::stoll(line.substr(line.find(':') + 1));
    }
  }
  const auto mainThread = sample.threadCpuSeconds.find(pid);
  sample.mainThreadCpuSeconds =
      mainThread != sample.threadCpuSeconds.end()
          ? mainThread->second
          : cpuSecondsFromStat(proc / "task" / std::to_string(pid) / "stat");
  std::ifstream status(proc / "status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) sample.residentKiB = std::stoll(line.substr(6));
  return sample;
}

double cpuSecondsBetween(const ProcessSample& before, const ProcessSample& after) {
  const double ticks = after.cpuSeconds - before.cpuSeconds;
  if (after.threadCpuSeconds.empty()) return ticks;
  for (const auto& [thread, seconds] : before.threadCpuSeconds)
    if (!after.threadCpuSeconds.contains(thread)) return ticks;  // its last time is unknown
  double total = 0;
  for (const auto& [thread, seconds] : after.threadCpuSeconds) {
    const auto earlier = before.threadCpuSeconds.find(thread);
    total += seconds - (earlier != before.threadCpuSeconds.end() ? earlier->second : 0.0);
  }
  return total;
}

std::string buildPath(const std::string& relative) {
  return std::string(HALVEX_BUILD_DIR) + "/" + relative;
}

}  // namespace bench
