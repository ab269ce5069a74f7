#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/dbus/distributed_notifications.h"
#include "platform/ipc/message_port.h"

// A stand-in main client: listens where the main client listens, prints what arrives, answers as
// the main client does, and sends the messages it is given to the companion.
struct PeerOptions {
  bool listen = false;
  bool fallback = false;  // send through the fallback notification instead of the port
  std::int32_t messageId = 1;
  std::vector<std::string> messages;
  std::chrono::milliseconds linger{0};  // keep listening this long after the last send
  std::chrono::milliseconds replyTimeout{10000};
  // Requests holding this text are answered only after slowReplyDelay (an empty text: none).
  std::string slowReplyTo;
  std::chrono::milliseconds slowReplyDelay{0};
};

// What a failed send means, in words.
std::string describeFailure(halvex::platform::SendStatus status,
                            std::chrono::milliseconds replyTimeout);

class Peer {
 public:
  Peer(PeerOptions options, std::ostream& out);
  ~Peer();

  // Opens the main client's port and the fallback observer; false when the port is taken.
  bool startListening();
  // Sends every message in order, printing each reply; the number of sends that failed.
  int sendAll();
  // Sends the messages one every `interval` (the next one is timed from the end of the send
  // before, so a slow reply never makes sends overlap); with `repeat` it starts again after the
  // last one until the program is stopped. `finished` gets the number of failed sends.
  void sendPaced(std::chrono::milliseconds interval, bool repeat,
                 std::function<void(int failed)> finished);

 private:
  std::string answer(std::int32_t messageId, std::string_view request);
  bool sendOne(const std::string& text);
  void sendPacedFrom(std::size_t index, std::chrono::milliseconds interval, bool repeat, int failed,
                     std::function<void(int)> finished);

  PeerOptions options_;
  std::ostream& out_;
  std::unique_ptr<halvex::platform::MessagePortService> ports_;
  std::unique_ptr<halvex::platform::DistributedNotificationCenter> notifications_;
  std::unique_ptr<halvex::platform::LocalPort> listener_;
  std::shared_ptr<halvex::platform::RemotePort> companion_;
  halvex::platform::DistributedNotificationCenter::ObserverId observer_ = 0;
};
