#include "platform/ipc/port_directory.h"

#include <fmt/format.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace halvex::platform::port_directory {

std::filesystem::path defaultDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // XDG base directory rules: a relative value is to be ignored.
  if (runtime && runtime[0] == '/') return runtime;
  return fmt::format("/tmp/halvex-{}", ::geteuid());
}

std::string prepare(const std::filesystem::path& directory) {
  const std::string path = directory.string();
  if (path.empty()) return "no folder for the message ports";
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    return fmt::format("cannot create {}: {}", path, std::strerror(errno));
  }
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    return fmt::format("cannot examine {}: {}", path, std::strerror(errno));
  }
  // Anyone who could plant or swap a socket in here could pose as the main client.
  if (S_ISLNK(info.st_mode)) return fmt::format("{} is a symbolic link", path);
  if (!S_ISDIR(info.st_mode)) return fmt::format("{} is not a folder", path);
  if (info.st_uid != ::geteuid()) {
    return fmt::format("{} belongs to user {}, not to us", path, info.st_uid);
  }
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return fmt::format("{} can be written by other users (mode {:o})", path, info.st_mode & 07777);
  }
  return {};
}

bool isValidName(std::string_view name) {
  if (name.empty() || name.size() > kMaxPortNameBytes) return false;
  if (name.front() == '.') return false;
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::optional<sockaddr_un> socketAddress(const std::filesystem::path& directory,
                                         std::string_view name) {
  const std::string path = (directory / std::string(name)).string();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return std::nullopt;
  std::memcpy(address.sun_path, path.data(), path.size());
  return address;
}

std::filesystem::path lockPath(const std::filesystem::path& directory, std::string_view name) {
  return directory / fmt::format(".{}.lock", name);
}

}  // namespace halvex::platform::port_directory
