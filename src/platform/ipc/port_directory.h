#pragma once

#include <sys/un.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace halvex::platform::port_directory {

// Longest port name we accept (a file name; the whole socket path must also fit sockaddr_un).
inline constexpr std::size_t kMaxPortNameBytes = 100;

// $XDG_RUNTIME_DIR when it is set to an absolute path, else /tmp/halvex-<uid>.
std::filesystem::path defaultDirectory();

// Makes `directory` when it is missing (mode 0700) and checks it: a real folder (not a symlink),
// owned by this user, writable by nobody else. Empty on success, else why it is refused.
std::string prepare(const std::filesystem::path& directory);

// A port name is a plain file name: not empty, at most kMaxPortNameBytes, no '/' or NUL, and not
// starting with '.' (so never "." or "..", and hidden lock files cannot clash with a port).
bool isValidName(std::string_view name);

// The socket address for `name` in `directory`; nullopt when the path does not fit sun_path.
std::optional<sockaddr_un> socketAddress(const std::filesystem::path& directory,
                                         std::string_view name);

// The lock file that keeps two listeners from replacing each other's socket.
std::filesystem::path lockPath(const std::filesystem::path& directory, std::string_view name);

}  // namespace halvex::platform::port_directory
