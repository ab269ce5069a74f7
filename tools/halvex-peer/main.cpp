// halvex-peer: stands in for the main client.
//
//   halvex-peer --listen                      print what the companion sends, answer it
//   halvex-peer '{"ActionTarget":1,...}' ...  send each argument, print each reply
//   halvex-peer --file messages.jsonl         send each line of a file
//   halvex-peer -                             send each line of standard input
//   --fallback      post through the D-Bus fallback instead of the port
//   --id N          message id of the requests (default 1)
//   --linger MS     keep listening this long after the last send
//   --video N       write test-pattern video into N slots (1 to 4) of the shared video area
//                   until stopped

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>
#include <fstream>
#include <iostream>

#include "peer.h"
#include "video_pattern.h"

namespace {

void addLines(std::istream& in, std::vector<std::string>& messages) {
  for (std::string line; std::getline(in, line);)
    if (line.find_first_not_of(" \t\r") != std::string::npos) messages.push_back(line);
}

}  // namespace

int main(int argc, char** argv) {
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
      {"video", "Write test-pattern video into <n> slots of the video area.", "n"},
  });
  parser.addPositionalArgument("messages", "JSON texts to send; - reads standard input.");
  parser.process(app);

  PeerOptions options;
  options.listen = parser.isSet("listen");
  options.fallback = parser.isSet("fallback");
  options.messageId = parser.value("id").toInt();
  options.linger = std::chrono::milliseconds(parser.value("linger").toInt());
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
  QTimer::singleShot(0, [&] {
    failed = peer.sendAll();
    // Listening alone runs until a signal; sends end after the linger time.
    if (!writesVideo && (!options.listen || !options.messages.empty()))
      QTimer::singleShot(int(options.linger.count()), [] { QCoreApplication::quit(); });
  });
  const int status = QCoreApplication::exec();
  return status != 0 ? status : (failed ? 3 : 0);
}
