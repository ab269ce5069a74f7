#include "shell/log/log_time_stamp.h"

#include <time.h>

namespace halvex::log {

namespace {
void appendTwoDigits(fmt::memory_buffer& out, int value) {
  const char digits[] = {static_cast<char>('0' + value / 10 % 10),
                         static_cast<char>('0' + value % 10)};
  out.append(digits, digits + 2);
}
}  // namespace

void appendTimeStamp(fmt::memory_buffer& out, const std::tm& local, int milliseconds) {
  appendTwoDigits(out, local.tm_mon + 1);
  out.push_back('-');
  appendTwoDigits(out, local.tm_mday);
  out.push_back(' ');
  appendTwoDigits(out, local.tm_hour);
  out.push_back(':');
  appendTwoDigits(out, local.tm_min);
  out.push_back(':');
  appendTwoDigits(out, local.tm_sec);
  out.push_back('.');
  const char millis[] = {static_cast<char>('0' + milliseconds / 100 % 10),
                         static_cast<char>('0' + milliseconds / 10 % 10),
                         static_cast<char>('0' + milliseconds % 10)};
  out.append(millis, millis + 3);
}

void appendCurrentTimeStamp(fmt::memory_buffer& out) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  appendTimeStamp(out, local, static_cast<int>(now.tv_nsec / 1'000'000));
}

}  // namespace halvex::log
