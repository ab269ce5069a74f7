#pragma once

#include <ctime>
#include <span>
#include <string>
#include <vector>

namespace halvex::platform {

// A line for the system log, stamped when it was logged (it may be sent a little later).
struct LogLine {
  std::string text;
  std::time_t when = 0;
};

// The log daemon's socket (/dev/log), spoken to as syslog(3) does: "<PRI>Mmm dd hh:mm:ss
// ident[pid]: text", a datagram per line (or NUL-terminated on a stream socket). Unlike syslog(3)
// it sends a whole batch of lines with one system call, so that a busy log costs the daemon one
// wake-up per batch rather than per line.
//
// Not thread-safe: its owner serialises the calls.
class SyslogSocket {
 public:
  SyslogSocket(std::string path, std::string ident);
  ~SyslogSocket();
  SyslogSocket(const SyslogSocket&) = delete;
  SyslogSocket& operator=(const SyslogSocket&) = delete;

  // Sends the lines in order; false when the daemon could not be reached (the lines not sent are
  // dropped, as syslog(3) drops them). Connects on first use and once more after the daemon went
  // away (restarted).
  bool send(std::span<const LogLine> lines);
  // What syslog(3)'s LOG_PERROR writes: "ident[pid]: text\n" per line, in one write.
  void mirrorToStderr(std::span<const LogLine> lines);

  const std::string& path() const { return path_; }
  void setPath(std::string path);

 private:
  bool connect();
  void disconnect();
  // Sends up to kBatch lines; returns how many the daemon took, `failed` when it stopped taking.
  std::size_t sendBatch(std::span<const LogLine> lines, bool& failed);
  // "ident[pid]: ", what comes before each line's text.
  std::string linePrefix() const;
  // The "<13>Mmm dd hh:mm:ss " header, formatted again only when the second changes.
  const std::string& stampFor(std::time_t when);

  std::string path_;
  std::string ident_;
  int fd_ = -1;
  bool stream_ = false;
  std::time_t stampedAt_ = -1;
  std::string stamp_;
  // Reused from batch to batch: the bytes of the lines being sent and where each one ends.
  std::string buffer_;
  std::vector<std::size_t> ends_;
};

}  // namespace halvex::platform
