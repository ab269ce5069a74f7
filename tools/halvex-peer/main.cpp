// halvex-peer: stands in for the main client.
//
//   halvex-peer --listen                      print what the companion sends, answer it
//   halvex-peer '{"ActionTarget":1,...}' ...  send each argument, print each reply
//   halvex-peer --file messages.jsonl         send each line of a file
//   halvex-peer -                             send each line of standard input
//   --fallback      post through the D-Bus fallback instead of the port
//   --id N          message id of the requests (default 1)
//   --linger MS     keep listening this long after the last send
//   --timeout S     wait this long for each reply (default 10; the sharing warning answers only
//                   when the user closes it)
//   --interval MS   pause this long after each send (for a level that moves, strokes one by one)
//   --repeat        with --interval: start again after the last message, until stopped
//   --video N       write test-pattern video into N slots (1 to 4) of the shared video area
//                   until stopped
//   --slow-reply TEXT --slow-reply-ms MS   answer requests holding TEXT only after MS

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>

#include "peer.h"
#include "platform/dbus/session_bus_presence.h"
#include "video_pattern.h"

namespace {

void addLines(std::istream& in, std::vector<std::string>& messages) {
  for (std::string line; std::getline(in, line);)
    if (line.find_first_not_of(" \t\r") != std::string::npos) messages.push_back(line);
}

}  // namespace

int main(int argc, char** argv) {
  // As the companion: without a session bus, no bus daemon is launched (--fallback then fails).
  halvex::platform::prepareSessionBus();
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription("Stand-in main client for halvex-subapp.");
  parser.addHelpOption();
  parser.addOptions({
      {"listen", "Listen on the main client's port and print every request."},
      {"fallback", "Send through the fallback notification."},
      {"file", "Send each line of <file>.", "file"},
      {"id", "Message id of the requests.", "id", "1"},
      {"linger", "Milliseconds to keep listening after the last send.", "ms", "0"},
      {"timeout", "Seconds to wait for each reply.", "s", "10"},
      {"interval", "Milliseconds to wait after each send.", "ms"},
      {"repeat", "With --interval: send the messages again and again until stopped."},
      {"video", "Write test-pattern video into <n> slots of the video area.", "n"},
      {"slow-reply", "Answer requests holding <text> late (see --slow-reply-ms).", "text"},
      {"slow-reply-ms", "How late slow replies go out.", "ms", "1000"},
  });
  parser.addPositionalArgument("messages", "JSON texts to send; - reads standard input.");
  parser.process(app);

  if (parser.isSet("repeat") && !parser.isSet("interval")) {
    std::cerr << "--repeat needs --interval\n";
    return 2;
  }

  PeerOptions options;
  options.listen = parser.isSet("listen");
  options.fallback = parser.isSet("fallback");
  options.messageId = parser.value("id").toInt();
  options.linger = std::chrono::milliseconds(parser.value("linger").toInt());
  bool timeoutRead = false;
  const double timeoutSeconds = parser.value("timeout").toDouble(&timeoutRead);
  if (!timeoutRead || timeoutSeconds <= 0 || timeoutSeconds > 86400) {
    std::cerr << "--timeout needs a number of seconds (more than 0, at most 86400)\n";
    return 2;
  }
  options.replyTimeout = std::chrono::milliseconds(std::llround(timeoutSeconds * 1000));
  options.slowReplyTo = parser.value("slow-reply").toStdString();
  options.slowReplyDelay = std::chrono::milliseconds(parser.value("slow-reply-ms").toInt());
  if (parser.isSet("file")) {
    std::ifstream file(parser.value("file").toStdString());
    if (!file) {
      std::cerr << "cannot read " << parser.value("file").toStdString() << "\n";
      return 2;
    }
    addLines(file, options.messages);
  }
  for (const QString& argument : parser.positionalArguments()) {
    if (argument == "-")
      addLines(std::cin, options.messages);
    else
      options.messages.push_back(argument.toStdString());
  }

  VideoPattern video;
  const bool writesVideo = parser.isSet("video");
  if (writesVideo && !video.start(parser.value("video").toInt())) return 1;

  Peer peer(options, std::cout);
  if (options.listen && !peer.startListening()) return 1;
  int failed = 0;
  // Listening alone runs until a signal; sends end after the linger time.
  const auto finish = [&](int failedSends) {
    failed = failedSends;
    if (!writesVideo && (!options.listen || !options.messages.empty()))
      QTimer::singleShot(int(options.linger.count()), [] { QCoreApplication::quit(); });
  };
  QTimer::singleShot(0, [&] {
    if (parser.isSet("interval"))
      peer.sendPaced(std::chrono::milliseconds(std::max(0, parser.value("interval").toInt())),
                     parser.isSet("repeat"), finish);
    else
      finish(peer.sendAll());
  });
  const int status = QCoreApplication::exec();
  return status != 0 ? status : (failed ? 3 : 0);
}
