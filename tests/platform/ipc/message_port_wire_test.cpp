// The listener seen from the wire: frames written and read byte by byte by a raw peer.

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include "platform/ipc/message_port.h"
#include "platform/ipc/port_directory.h"
#include "platform/ipc/port_frame.h"
#include "platform/ipc/raw_port_peer.h"

using namespace halvex::platform;
using namespace halvex::test;
using namespace std::chrono_literals;

namespace {

constexpr char kWirePortName[] = "com.halvex.subappRel";

class PortWireTest : public ::testing::Test {
 protected:
  std::filesystem::path socketPath() const { return folder.path() / kWirePortName; }

  // Listens under kWirePortName; each request is recorded and answered with "re:" + its bytes.
  void listen() {
    auto created =
        service->createLocal(kWirePortName, [this](std::int32_t id, std::string_view bytes) {
          received.emplace_back(id, std::string(bytes));
          return "re:" + std::string(bytes);
        });
    ASSERT_EQ(created.status, CreateStatus::Created) << created.detail;
    port = std::move(created.port);
  }

  TempFolder folder;
  std::unique_ptr<MessagePortService> service = makeUnixMessagePortService(folder.path());
  std::unique_ptr<LocalPort> port;
  std::vector<std::pair<std::int32_t, std::string>> received;
};

TEST_F(PortWireTest, RequestFrameIsAnsweredWithReplyFrame) {
  listen();
  RawPeer peer(socketPath());
  ASSERT_TRUE(peer.connected());
  const std::string binary("a\0b\xff{\"x\":1}", 10);
  ASSERT_TRUE(peer.write(RawPeer::requestFrame(-7, binary)));
  const auto header = peer.read(4);
  ASSERT_TRUE(header);
  EXPECT_EQ(port_frame::loadU32(header->data()), 13u);  // little-endian length
  EXPECT_EQ(peer.read(13), "re:" + binary);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].first, -7);
  EXPECT_EQ(received[0].second, binary);

  // The magic on the wire is the bytes "1PMH"; an empty request is still answered.
  EXPECT_EQ(RawPeer::requestFrame(33, "").substr(0, 4), "1PMH");
  ASSERT_TRUE(peer.write(RawPeer::requestFrame(33, "")));
  EXPECT_EQ(peer.readReply(), "re:");
}

TEST_F(PortWireTest, SeveralRequestsOnOneConnectionAreAnsweredInOrder) {
  listen();
  RawPeer peer(socketPath());
  ASSERT_TRUE(peer.connected());
  // Written back to back: the listener must keep the frames apart and answer each.
  ASSERT_TRUE(peer.write(RawPeer::requestFrame(1, "one") + RawPeer::requestFrame(2, "two") +
                         RawPeer::requestFrame(3, "three")));
  EXPECT_EQ(peer.readReply(), "re:one");
  EXPECT_EQ(peer.readReply(), "re:two");
  EXPECT_EQ(peer.readReply(), "re:three");
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[2], std::make_pair(3, std::string("three")));

  // Frames whose edges fall anywhere against the listener's reads: a next header cut in two by
  // the first read of a request, a payload longer than that read, an empty one.
  const std::vector<std::string> payloads = {std::string(4096 - 12 - 5, 'a'), "b",
                                             std::string(9000, 'c'), "", "d"};
  std::string stream;
  for (std::size_t i = 0; i < payloads.size(); ++i)
    stream += RawPeer::requestFrame(std::int32_t(10 + i), payloads[i]);
  ASSERT_TRUE(peer.write(stream));
  for (std::size_t i = 0; i < payloads.size(); ++i)
    EXPECT_EQ(peer.readReply(), "re:" + payloads[i]);
  ASSERT_EQ(received.size(), 3u + payloads.size());
  EXPECT_EQ(received.back(), std::make_pair(14, std::string("d")));
}

TEST_F(PortWireTest, LargestFrameIsServedAndLargerOrBrokenFramesCloseTheConnection) {
  listen();
  {
    // Largest request in, largest reply ("re:" + 16 MiB - 3 bytes) out.
    RawPeer peer(socketPath());
    const std::string largest(port_frame::kMaxPayloadBytes - 3, 'x');
    ASSERT_TRUE(peer.write(RawPeer::requestFrame(5, largest)));
    const auto reply = peer.readReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->size(), port_frame::kMaxPayloadBytes);
  }
  {
    // A request of the full 16 MiB is answered too: a reply may be longer by its prefix.
    RawPeer peer(socketPath());
    ASSERT_TRUE(
        peer.write(RawPeer::requestFrame(6, std::string(port_frame::kMaxPayloadBytes, 'y'))));
    const auto reply = peer.readReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->size(), port_frame::kMaxPayloadBytes + 3);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].second.size(), port_frame::kMaxPayloadBytes);
  }
  received.clear();

  auto header = [](std::uint32_t magic, std::uint32_t length) {
    std::string bytes(12, '\0');
    port_frame::storeU32(bytes.data(), magic);
    port_frame::storeU32(bytes.data() + 4, 9);
    port_frame::storeU32(bytes.data() + 8, length);
    return bytes;
  };
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"length over 16 MiB", header(port_frame::kRequestMagic, port_frame::kMaxPayloadBytes + 1)},
      {"length 0xFFFFFFFF", header(port_frame::kRequestMagic, 0xFFFFFFFFu)},
      {"wrong magic", header(0x31504D48, 3) + "abc"},
      {"text instead of a frame", "GET / HTTP/1.1\r\nHost: x\r\n\r\n"},
      {"good frame then garbage", RawPeer::requestFrame(1, "ok") + header(0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RawPeer peer(socketPath());
    ASSERT_TRUE(peer.connected());
    ASSERT_TRUE(peer.write(c.bytes));
    if (c.bytes.starts_with(RawPeer::requestFrame(1, "ok"))) {
      EXPECT_EQ(peer.readReply(), "re:ok");
    }
    EXPECT_TRUE(peer.closedByPeer());
  }
  // Only the good frame reached the callback, and the listener still serves new connections.
  EXPECT_EQ(received.size(), 1u);
  RawPeer after(socketPath());
  ASSERT_TRUE(after.write(RawPeer::requestFrame(2, "still")));
  EXPECT_EQ(after.readReply(), "re:still");
}

// A handler that cannot keep up pauses the peer: the paused request is answered at once, the
// peer's next ones (sent early or later) wait until the pause is released, other peers do not.
TEST_F(PortWireTest, PausedPeerIsAnsweredButNotReadUntilThePauseEnds) {
  EXPECT_EQ(pauseCurrentPeer(), nullptr);  // outside a request's handler
  PeerPause pause;
  auto created = service->createLocal(kWirePortName, [&](std::int32_t id, std::string_view bytes) {
    received.emplace_back(id, std::string(bytes));
    if (bytes == "pause") pause = pauseCurrentPeer();
    return "re:" + std::string(bytes);
  });
  ASSERT_EQ(created.status, CreateStatus::Created);
  port = std::move(created.port);

  RawPeer paused(socketPath());
  RawPeer other(socketPath());
  ASSERT_TRUE(paused.write(RawPeer::requestFrame(1, "pause") + RawPeer::requestFrame(2, "early")));
  EXPECT_EQ(paused.readReply(), "re:pause");
  ASSERT_NE(pause, nullptr);
  ASSERT_TRUE(paused.write(RawPeer::requestFrame(3, "later")));
  ASSERT_TRUE(other.write(RawPeer::requestFrame(4, "other")));
  EXPECT_EQ(other.readReply(), "re:other");
  EXPECT_FALSE(paused.read(1, 200ms)) << "read while paused";
  ASSERT_EQ(received.size(), 2u);

  pause.reset();
  EXPECT_EQ(paused.readReply(), "re:early");
  EXPECT_EQ(paused.readReply(), "re:later");
  ASSERT_EQ(received.size(), 4u);
  EXPECT_EQ(received.back(), std::make_pair(3, std::string("later")));
}

TEST_F(PortWireTest, PeerHangingUpMidFrameLeavesListenerServing) {
  listen();
  {
    RawPeer peer(socketPath());
    ASSERT_TRUE(peer.write(RawPeer::requestFrame(1, "cut short").substr(0, 15)));
    pumpEventsFor(50ms);
  }
  RawPeer next(socketPath());
  ASSERT_TRUE(next.write(RawPeer::requestFrame(2, "whole")));
  EXPECT_EQ(next.readReply(), "re:whole");
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].second, "whole");
}

TEST_F(PortWireTest, StaleSocketIsReplacedButLiveOneIsNotStolen) {
  {
    // Bound and closed without listening: the file stays and nothing answers on it.
    RawListener stale(socketPath(), false);
    ASSERT_TRUE(stale.ok());
  }
  ASSERT_TRUE(std::filesystem::exists(socketPath()));
  listen();
  RawPeer peer(socketPath());
  ASSERT_TRUE(peer.write(RawPeer::requestFrame(1, "fresh")));
  EXPECT_EQ(peer.readReply(), "re:fresh");

  // Our own second listener under the same name is refused; the first keeps its socket.
  auto second =
      service->createLocal(kWirePortName, [](std::int32_t, std::string_view) { return ""; });
  EXPECT_EQ(second.status, CreateStatus::NameInUse);
  EXPECT_EQ(second.port, nullptr);
  RawPeer again(socketPath());
  ASSERT_TRUE(again.write(RawPeer::requestFrame(2, "first")));
  EXPECT_EQ(again.readReply(), "re:first");

  // Closing the port removes its socket; the name is free again.
  port.reset();
  EXPECT_FALSE(std::filesystem::exists(socketPath()));
  listen();
}

TEST_F(PortWireTest, ForeignLiveListenerIsNotStolen) {
  // A listener that does not know our lock file (another implementation of the peer).
  RawListener live(socketPath(), true);
  ASSERT_TRUE(live.ok());
  auto created =
      service->createLocal(kWirePortName, [](std::int32_t, std::string_view) { return ""; });
  EXPECT_EQ(created.status, CreateStatus::NameInUse) << created.detail;
  RawPeer peer(socketPath());
  EXPECT_TRUE(peer.connected());  // still the foreign listener's socket
}

TEST_F(PortWireTest, NonSocketFileAtTheNameIsLeftAlone) {
  { std::ofstream(socketPath()) << "precious"; }
  auto created =
      service->createLocal(kWirePortName, [](std::int32_t, std::string_view) { return ""; });
  EXPECT_EQ(created.status, CreateStatus::SystemError);
  std::ifstream in(socketPath());
  std::string text;
  in >> text;
  EXPECT_EQ(text, "precious");
}

TEST(PortNames, OnlyPlainFileNamesAreAccepted) {
  TempFolder folder;
  auto service = makeUnixMessagePortService(folder.path());
  const std::string names[] = {"",
                               ".",
                               "..",
                               "a/b",
                               "/abs",
                               ".hidden",
                               "x/..",
                               std::string("a\0b", 3),
                               std::string(101, 'n')};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    auto created = service->createLocal(name, [](std::int32_t, std::string_view) { return ""; });
    EXPECT_EQ(created.status, CreateStatus::InvalidName);
    EXPECT_EQ(service->connectRemote(name), nullptr);
  }
  EXPECT_EQ(std::filesystem::directory_iterator(folder.path()),
            std::filesystem::directory_iterator());

  // A good name whose full path would not fit a socket address.
  const auto deep = folder.path() / std::string(80, 'd');
  std::filesystem::create_directory(deep);
  ::chmod(deep.c_str(), 0700);
  auto deepService = makeUnixMessagePortService(deep);
  auto created = deepService->createLocal(std::string(40, 'p'),
                                          [](std::int32_t, std::string_view) { return ""; });
  EXPECT_EQ(created.status, CreateStatus::InvalidName);
}

TEST(PortFolder, UnsafeFoldersAreRefused) {
  TempFolder folder;
  const auto good = folder.path() / "good";
  ASSERT_EQ(port_directory::prepare(good), "");  // created
  struct stat info {};
  ASSERT_EQ(::lstat(good.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  const auto link = folder.path() / "link";
  std::filesystem::create_directory_symlink(good, link);
  const auto open = folder.path() / "open";
  std::filesystem::create_directory(open);
  ::chmod(open.c_str(), 0777);
  const auto groupWritable = folder.path() / "group";
  std::filesystem::create_directory(groupWritable);
  ::chmod(groupWritable.c_str(), 0770);
  const auto file = folder.path() / "file";
  { std::ofstream(file) << "x"; }
  std::vector<std::filesystem::path> unsafe{link, open, groupWritable, file};
  if (::geteuid() == 0) {
    const auto foreign = folder.path() / "foreign";
    std::filesystem::create_directory(foreign);
    ::chmod(foreign.c_str(), 0700);
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    unsafe.push_back(foreign);
  }
  for (const auto& path : unsafe) {
    SCOPED_TRACE(path.string());
    EXPECT_NE(port_directory::prepare(path), "");
    auto service = makeUnixMessagePortService(path);
    auto created =
        service->createLocal(kWirePortName, [](std::int32_t, std::string_view) { return ""; });
    EXPECT_EQ(created.status, CreateStatus::UnsafeDirectory);
    EXPECT_FALSE(created.detail.empty());
    EXPECT_EQ(service->connectRemote(kWirePortName), nullptr);
  }
  EXPECT_FALSE(std::filesystem::exists(good / kWirePortName));
}

TEST(PortFolder, RuntimeDirectoryElsePrivateTmpFolder) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string restore = saved ? saved : "";
  ::setenv("XDG_RUNTIME_DIR", "/run/user/1234", 1);
  EXPECT_EQ(port_directory::defaultDirectory(), "/run/user/1234");
  ::setenv("XDG_RUNTIME_DIR", "relative/dir", 1);  // ignored, as the base-directory rules say
  EXPECT_EQ(port_directory::defaultDirectory(), "/tmp/halvex-" + std::to_string(::geteuid()));
  ::unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(port_directory::defaultDirectory(), "/tmp/halvex-" + std::to_string(::geteuid()));
  if (saved) ::setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
}

}  // namespace
