// halvex-subapp started as a user would start it by hand: without a session bus.
#include <gmock/gmock.h>
#include <pwd.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <fstream>

#include "program_paths.h"
#include "support/test_env.h"
#include "support/x11_fixture.h"

using ::testing::HasSubstr;

namespace {

std::string machineId() {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream file(path);
    std::string id;
    if (file >> id) return id;
  }
  return {};
}

// libdbus's autolaunch (dbus-launch --autolaunch) announces the bus it started on the X server:
// the owner of this selection holds its address.
xcb_window_t autolaunchedBusOwner(halvex::test::X11Probe& probe) {
  const passwd* user = getpwuid(getuid());
  const std::string name =
      "_DBUS_SESSION_BUS_SELECTION_" + std::string(user ? user->pw_name : "") + "_" + machineId();
  const xcb_atom_t selection = probe.atom(name.c_str());
  xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
      probe.connection(), xcb_get_selection_owner(probe.connection(), selection), nullptr);
  const xcb_window_t owner = reply ? reply->owner : XCB_NONE;
  free(reply);
  return owner;
}

int occurrences(const std::string& text, const std::string& needle) {
  int count = 0;
  for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
    ++count;
  return count;
}

TEST(StartUp, WithoutASessionBusRunsOnThePortAloneAndLaunchesNoBus) {
  HX_REQUIRE_X();
  halvex::test::X11Probe probe;
  ASSERT_TRUE(probe.connected());
  ASSERT_EQ(autolaunchedBusOwner(probe), XCB_NONE) << "a bus was launched before the test";

  QTemporaryDir runtime;  // no user bus socket in it
  ASSERT_TRUE(runtime.isValid());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("DBUS_SESSION_BUS_ADDRESS");
  env.remove("HALVEX_LOG_STDERR");
  env.insert("XDG_RUNTIME_DIR", runtime.path());
  env.insert("QT_QPA_PLATFORM", "xcb");
  QProcess subapp;
  subapp.setProcessEnvironment(env);
  subapp.start(kSubapp, {});
  ASSERT_TRUE(subapp.waitForStarted(5000));
  const QString socket = runtime.path() + "/com.halvex.subappRel";
  ASSERT_TRUE(
      halvex::test::waitUntil([&] { return QFile::exists(socket); }, std::chrono::seconds(10)))
      << subapp.readAllStandardError().toStdString();

  // The port works without a bus.
  QProcess peer;
  QProcessEnvironment peerEnv = env;
  peerEnv.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");  // nor one for the peer
  peer.setProcessEnvironment(peerEnv);
  peer.start(kPeer, {QStringLiteral(R"({"ActionTarget": 9})")});
  ASSERT_TRUE(peer.waitForFinished(20000));
  EXPECT_THAT(peer.readAllStandardOutput().toStdString(), HasSubstr("reply: i have receive:"));

  EXPECT_EQ(autolaunchedBusOwner(probe), XCB_NONE) << "libdbus launched a bus for the companion";
  subapp.terminate();
  ASSERT_TRUE(subapp.waitForFinished(10000));
  EXPECT_EQ(subapp.exitCode(), 0);
  const std::string err = subapp.readAllStandardError().toStdString();
  EXPECT_EQ(occurrences(err, "no session bus"), 1) << err;
  EXPECT_THAT(err, HasSubstr("running without the D-Bus fallback"));
}

}  // namespace
