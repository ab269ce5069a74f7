#include "support/separate_processes.h"

#include <QFile>

#include "support/test_env.h"

namespace halvex::test {

QString companionProgram() { return QStringLiteral(HALVEX_BUILD_DIR "/src/halvex-subapp"); }

QString peerProgram() { return QStringLiteral(HALVEX_BUILD_DIR "/tools/halvex-peer/halvex-peer"); }

QString galleryProgram() {
  return QStringLiteral(HALVEX_BUILD_DIR "/tools/halvex-gallery/halvex-gallery");
}

QProcessEnvironment companionEnvironment(const QString& runtimeFolder) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  return env;
}

QString companionPortPath(const QString& runtimeFolder) {
  return runtimeFolder + QStringLiteral("/com.halvex.subappRel");
}

::testing::AssertionResult startCompanion(QProcess& companion, const QProcessEnvironment& env) {
  companion.setProcessEnvironment(env);
  companion.start(companionProgram(), {});
  if (!companion.waitForStarted(5000))
    return ::testing::AssertionFailure()
           << "halvex-subapp did not start: " << companion.errorString().toStdString();
  const QString port = companionPortPath(env.value(QStringLiteral("XDG_RUNTIME_DIR")));
  if (!waitUntil([&] { return QFile::exists(port); }, std::chrono::seconds(10)))
    return ::testing::AssertionFailure()
           << "no port at " << port.toStdString()
           << "; halvex-subapp said: " << companion.readAllStandardError().toStdString();
  return ::testing::AssertionSuccess();
}

std::size_t occurrences(std::string_view text, std::string_view needle) {
  if (needle.empty()) return 0;
  std::size_t found = 0;
  for (auto at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1))
    ++found;
  return found;
}

void recordCompanionPosts(platform::DistributedNotificationCenter& center,
                          std::vector<std::string>& posts) {
  center.addObserver(
      std::string("com.halvex.cfnotification"),
      [&posts](const std::string&, const std::string& object, const platform::UserInfo& info) {
        const auto message = info.find("message");
        if (object == "com.halvex.subappRel" && message != info.end())
          posts.push_back(message->second);
      });
}

}  // namespace halvex::test
