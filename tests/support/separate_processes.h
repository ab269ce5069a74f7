#pragma once

// What the tests share that run halvex-subapp, and halvex-peer as its main client or its other
// peers, as processes of their own: where the built programs are, the environment that gives
// them a runtime folder of the test's, and the reading of what they print.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbus/distributed_notifications.h"

namespace halvex::test {

// The companion program of this build.
QString companionProgram();
// halvex-peer of this build, the stand-in main client.
QString peerProgram();
// The picture gallery of this build.
QString galleryProgram();

// The test process's own environment (its X server and session bus) with `runtimeFolder` as the
// user's runtime folder, where the companion and its peers find each other's ports, and Qt on
// the X server.
QProcessEnvironment companionEnvironment(const QString& runtimeFolder);
// The companion's port in `runtimeFolder`: it appears when the companion binds it.
QString companionPortPath(const QString& runtimeFolder);

// Starts `companion` as halvex-subapp with `env` (from companionEnvironment) and waits until its
// port appears in the runtime folder `env` names; a failure says what the companion said.
::testing::AssertionResult startCompanion(QProcess& companion, const QProcessEnvironment& env);

// How many times `needle` stands in `text`, overlapping ones counted.
std::size_t occurrences(std::string_view text, std::string_view needle);

// Adds the messages the companion posts through the fallback (as the main client would hear them
// on the session bus) to `posts`, on the main thread, for as long as `center` lives: `posts` must
// outlive it.
void recordCompanionPosts(platform::DistributedNotificationCenter& center,
                          std::vector<std::string>& posts);

}  // namespace halvex::test
