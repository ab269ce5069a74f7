#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/link/window_targets.h"
#include "shell/message/json_codec.h"
#include "shell/message/value_readers.h"

// Window controllers that write each call they receive into one shared list, so a test sees the
// order in which the link calls them. A message argument is written compactly after a colon.
namespace halvex::test {

using CallLog = std::vector<std::string>;

inline std::string withMessage(std::string call, const JsonValue& message) {
  return call + ":" + message::writeCompact(message);
}

class RecordingContentBar final : public ContentBarTarget {
 public:
  explicit RecordingContentBar(CallLog& calls) : calls_(calls) { calls_.push_back("bar.create"); }
  void showContentBar() override { calls_.push_back("bar.show"); }
  void hideContentBar() override { calls_.push_back("bar.hide"); }
  void recieveMessage(const JsonValue& m) override {
    calls_.push_back(withMessage("bar.recieve", m));
  }
  void setWindowFrame(const QRectF& f) override {
    calls_.push_back("bar.frame:" + message::rectToText(f));
  }

 private:
  CallLog& calls_;
};

class RecordingShareSelect final : public ShareSelectTarget {
 public:
  explicit RecordingShareSelect(CallLog& calls) : calls_(calls) {
    calls_.push_back("picker.create");
  }
  void showShareSelect() override { calls_.push_back("picker.show"); }
  void hideShareSelect() override { calls_.push_back("picker.hide"); }
  void recieveMessage(const JsonValue& m) override {
    calls_.push_back(withMessage("picker.recieve", m));
  }

 private:
  CallLog& calls_;
};

class RecordingAnnotationBar final : public AnnotationBarTarget {
 public:
  explicit RecordingAnnotationBar(CallLog& calls) : calls_(calls) {
    calls_.push_back("toolbar.create");
  }
  void show() override { calls_.push_back("toolbar.show"); }
  void hide() override { calls_.push_back("toolbar.hide"); }
  void recieveMessage(const JsonValue& m) override {
    calls_.push_back(withMessage("toolbar.recieve", m));
  }

 private:
  CallLog& calls_;
};

class RecordingLittleWindow final : public LittleWindowTarget {
 public:
  explicit RecordingLittleWindow(CallLog& calls) : calls_(calls) {
    calls_.push_back("little.create");
  }
  void show() override { calls_.push_back("little.show"); }
  void hide() override { calls_.push_back("little.hide"); }
  void recieveMessage(const JsonValue& m) override {
    calls_.push_back(withMessage("little.recieve", m));
  }
  std::string description() const override { return "<little window>"; }

 private:
  CallLog& calls_;
};

class RecordingNotice final : public IncomingNoticeTarget {
 public:
  explicit RecordingNotice(CallLog& calls) : calls_(calls) { calls_.push_back("notice.create"); }
  void recieveMessage(const JsonValue& m) override {
    calls_.push_back(withMessage("notice.recieve", m));
  }
  void closeNotice() override { calls_.push_back("notice.close"); }

 private:
  CallLog& calls_;
};

class RecordingScreenCapture final : public ScreenCaptureTarget {
 public:
  explicit RecordingScreenCapture(CallLog& calls) : calls_(calls) {}
  void show(const std::optional<std::string>& userId) override {
    calls_.push_back("cover.show:" + userId.value_or("(none)"));
  }
  void hide() override { calls_.push_back("cover.hide"); }
  void recieveMessage(const JsonValue& m) override {
    calls_.push_back(withMessage("cover.recieve", m));
  }
  void updateWindowsBounds(const QRectF& f) override {
    calls_.push_back("cover.bounds:" + message::rectToText(f));
  }
  std::int64_t getCoverWindowNumber() override { return coverWindowNumber; }
  void setIsPartialSharing(bool partial) override {
    calls_.push_back(partial ? "cover.partial:YES" : "cover.partial:NO");
  }

  std::int64_t coverWindowNumber = 0x3a00007;

 private:
  CallLog& calls_;
};

class RecordingChat final : public ChatTarget {
 public:
  explicit RecordingChat(CallLog& calls) : calls_(calls) {}
  void recvMsg(const JsonValue& m) override { calls_.push_back(withMessage("chat.recvMsg", m)); }
  void close() override { calls_.push_back("chat.close"); }

 private:
  CallLog& calls_;
};

// Every controller, recording into `calls`; the singletons live as long as this object.
struct RecordingTargets {
  CallLog calls;
  RecordingScreenCapture capture{calls};
  RecordingChat chat{calls};
  std::vector<std::string> logPaths;

  WindowTargets make() {
    WindowTargets t;
    t.makeContentBar = [this] { return std::make_unique<RecordingContentBar>(calls); };
    t.makeShareSelect = [this] { return std::make_unique<RecordingShareSelect>(calls); };
    t.makeAnnotationBar = [this] { return std::make_unique<RecordingAnnotationBar>(calls); };
    t.makeLittleWindow = [this] { return std::make_unique<RecordingLittleWindow>(calls); };
    t.makeIncomingNotice = [this] { return std::make_unique<RecordingNotice>(calls); };
    t.screenCaptureManager = [this] { return &capture; };
    t.chatManager = [this] { return &chat; };
    t.setConfigDict = [this](const JsonValue& v) { calls.push_back(withMessage("config", v)); };
    t.setLogFilePath = [this](const std::optional<std::string>& p) {
      calls.push_back("logPath:" + p.value_or("(none)"));
    };
    return t;
  }
};

}  // namespace halvex::test
