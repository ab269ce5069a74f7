#include <fmt/format.h>

#include <optional>

#include "platform/ipc/message_port.h"
#include "platform/ipc/port_directory.h"
#include "platform/ipc/served_connection.h"
#include "platform/ipc/unix_local_port.h"
#include "platform/ipc/unix_remote_port.h"
#include "platform/log/system_log.h"

namespace halvex::platform {

namespace {

class UnixMessagePortService final : public MessagePortService {
 public:
  explicit UnixMessagePortService(std::optional<std::filesystem::path> directory)
      : directory_(std::move(directory)) {}

  CreateResult createLocal(const std::string& name, LocalPort::Callback callback) override {
    if (!port_directory::isValidName(name)) {
      return {CreateStatus::InvalidName, nullptr, fmt::format("\"{}\" is not a port name", name)};
    }
    const std::filesystem::path folder = directory();
    if (std::string refused = port_directory::prepare(folder); !refused.empty()) {
      return {CreateStatus::UnsafeDirectory, nullptr, std::move(refused)};
    }
    return createUnixLocalPort(folder, name, std::move(callback));
  }

  std::shared_ptr<RemotePort> connectRemote(const std::string& name) override {
    if (!port_directory::isValidName(name)) return nullptr;
    const std::filesystem::path folder = directory();
    // A socket in a folder others can write to may have been planted there.
    if (std::string refused = port_directory::prepare(folder); !refused.empty()) {
      systemLog(fmt::format("message port {}: not connecting: {}", name, refused));
      return nullptr;
    }
    const auto address = port_directory::socketAddress(folder, name);
    if (!address) return nullptr;
    return connectUnixRemotePort(name, *address);
  }

  std::optional<int> requestPeerProcessId() const override {
    const auto connection = ServedConnection::servingNow();
    return connection ? connection->peerProcessId() : std::nullopt;
  }

 private:
  // Read at each use: XDG_RUNTIME_DIR is fixed for a session, and tests may set it.
  std::filesystem::path directory() const {
    return directory_ ? *directory_ : port_directory::defaultDirectory();
  }

  std::optional<std::filesystem::path> directory_;
};

}  // namespace

std::unique_ptr<MessagePortService> makeUnixMessagePortService() {
  return std::make_unique<UnixMessagePortService>(std::nullopt);
}

std::unique_ptr<MessagePortService> makeUnixMessagePortService(std::filesystem::path directory) {
  return std::make_unique<UnixMessagePortService>(std::move(directory));
}

}  // namespace halvex::platform
