#pragma once

#include <QStringList>

namespace halvex::test {

// Runs xdotool with `arguments` on the test's X server: pointer moves, presses and drags that
// reach our windows as a user's mouse would. True when it ran to a successful end (false too when
// xdotool is missing).
bool xdotool(const QStringList& arguments);

}  // namespace halvex::test
