// Shots of the content bar in its main states, the sharing warning and the hold-space overlay over
// the bar. Each shot builds a bar on its own, sets its state through the messages the main client
// sends, and pictures the bar's part of the display on a desktop-like backdrop.
#include <QLabel>
#include <QPainter>

#include "content_bar/content_bar_controller.h"
#include "content_bar/content_bar_view.h"
#include "content_bar/hx_sensitive_words_prompt_wc.h"
#include "gallery_registry.h"
#include "kit/buttons/hx_high_light_button.h"
#include "kit/menus/hx_recording_selection_view.h"
#include "kit/overlay/hx_space_unmute_view.h"
#include "shell/im/hx_im_command.h"
#include "shell/im/hx_im_manager.h"
#include "shell/message/json_value.h"

namespace {

using halvex::gallery::GalleryRegistrar;
using halvex::gallery::ShotList;

const QColor kDesktop(0x3A, 0x4A, 0x5E);

class NullKeySource final : public HXPushToTalk::KeyHoldSource {
 public:
  void stopMonitor() override {}
};

std::unique_ptr<ContentBarController> makeBar() {
  ContentBarController::Services services;
  services.send = [](const JsonValue&) {};
  services.sendLog = [](const std::string&) {};
  services.makeKeySource = [](std::function<void(bool)>) {
    return std::make_unique<NullKeySource>();
  };
  auto bar = std::make_unique<ContentBarController>(std::move(services));
  bar->window()->resize(1440, 900);
  return bar;
}

void value(ContentBarController& bar, int key, JsonValue v) {
  bar.recieveMessage(
      {{"ActionTarget", 2}, {"ActionType", 13}, {"ActionKey", key}, {"ActionValue", v}});
}

void sharing(ContentBarController& bar) {
  value(bar, 203, "886 302 417");
  value(bar, 201, {true, "Participants"});
  value(bar, 200, 6);
  value(bar, 215, true);
  value(bar, 232, 4);
  value(bar, 209, {false, false, false, true});
  value(bar, 214, 2);
}

// The bar's part of the display (with what hangs below it) on a backdrop.
std::unique_ptr<QWidget> picture(ContentBarController& bar, QWidget* overlay = nullptr) {
  QRect area = bar.view()->visibleRegion().boundingRect().adjusted(-20, -10, 20, 20);
  area.setTop(0);
  if (overlay) area.setBottom(area.bottom() + 140);
  QPixmap shot(area.size());
  shot.fill(kDesktop);
  {
    QPainter painter(&shot);
    painter.drawPixmap(0, 0, bar.window()->grab(area));
    if (overlay) {
      const QPixmap hud = overlay->grab();
      painter.drawPixmap((area.width() - hud.width()) / 2, area.height() - hud.height() - 16, hud);
    }
  }
  auto label = std::make_unique<QLabel>();
  label->setPixmap(shot);
  label->resize(shot.size());
  return label;
}

using Setup = std::function<void(ContentBarController&)>;

void addBar(ShotList& shots, const std::string& name, Setup setup) {
  shots.push_back({"ContentBar-" + name, [setup] {
                     auto bar = makeBar();
                     sharing(*bar);
                     setup(*bar);
                     return picture(*bar);
                   }});
}

std::unique_ptr<QWidget> warning(int secondsLeft) {
  auto wc = HXSensitiveWordsPromptWC::loadWindow();
  wc->okBtn()->setText(HXSensitiveWordsPromptWC::okTitle(secondsLeft));
  wc->okBtn()->setMyEnable(secondsLeft == 0);
  const QPixmap window = wc->window()->grab();
  QPixmap shot(window.size() + QSize(40, 40));
  shot.fill(kDesktop);
  QPainter(&shot).drawPixmap(20, 20, window);
  auto label = std::make_unique<QLabel>();
  label->setPixmap(shot);
  label->resize(shot.size());
  return label;
}

void chatWithUnread(std::uint64_t unread) {
  HXIMManager& chat = HXIMManager::sharedManager();
  chat.recvMsg({{"ActionTarget", 7}, {"ActionValue", {{"commandKey", HXIMCommandLoad}}}});
  chat.recvMsg(
      {{"ActionTarget", 7},
       {"ActionValue", {{"commandKey", HXIMCommandUnread}, {"content", std::to_string(unread)}}}});
}

const GalleryRegistrar registrar([](ShotList& shots) {
  addBar(shots, "sharing", [](ContentBarController&) {});
  addBar(shots, "paused", [](ContentBarController& b) { value(b, 214, 3); });
  addBar(shots, "whiteboard", [](ContentBarController& b) { value(b, 202, 1); });
  addBar(shots, "content-only", [](ContentBarController& b) { value(b, 204, {true, false}); });
  addBar(shots, "content-only-hard-terminal", [](ContentBarController& b) {
    value(b, 204, {true, true});
  });
  addBar(shots, "more-menu-open", [](ContentBarController& b) { b.more(); });
  addBar(shots, "mic-muted", [](ContentBarController& b) {
    value(b, 209, {false, false, true, true});
  });
  addBar(shots, "mic-open", [](ContentBarController& b) {
    value(b, 209, {false, false, false, true});
    value(b, 208, 60);
  });
  addBar(shots, "mic-hand-up", [](ContentBarController& b) {
    value(b, 209, {true, false, true, false});
  });
  addBar(shots, "mic-hand-down", [](ContentBarController& b) {
    value(b, 209, {true, true, true, false});
  });
  addBar(shots, "mic-end-speech", [](ContentBarController& b) {
    value(b, 209, {true, false, false, false});
  });
  addBar(shots, "recording", [](ContentBarController& b) { value(b, 206, {true, false}); });
  addBar(shots, "record-disabled", [](ContentBarController& b) { value(b, 206, {false, true}); });
  addBar(shots, "recording-menu-idle", [](ContentBarController& b) {
    value(b, 240, true);
    value(b, 239, 36);
    b.record();
  });
  addBar(shots, "recording-menu-local-running", [](ContentBarController& b) {
    value(b, 240, true);
    value(b, 239, 16 | 4);
    b.record();
  });
  addBar(shots, "recording-menu-cloud-running", [](ContentBarController& b) {
    value(b, 240, true);
    value(b, 239, 1 | 32);
    b.record();
  });
  addBar(shots, "recording-menu-remote-cloud", [](ContentBarController& b) {
    value(b, 240, true);
    value(b, 239, 2 | 32);
    b.record();
  });
  addBar(shots, "network-tip", [](ContentBarController& b) { value(b, 232, 1); });
  shots.push_back({"ContentBar-hold-space-overlay", [] {
                     auto bar = makeBar();
                     sharing(*bar);
                     value(*bar, 209, {false, false, true, true});
                     HXSpaceUnmuteView* overlay = bar->pushToTalk().spaceUnmuteView();
                     overlay->updateVolumeViewValue(30, 45);
                     return picture(*bar, overlay);
                   }});
  shots.push_back({"HXSensitiveWordsPromptWC-5s", [] { return warning(5); }});
  shots.push_back({"HXSensitiveWordsPromptWC-0s", [] { return warning(0); }});
  // Last: the chat mirror is process-wide, so its state would carry into later shots.
  addBar(shots, "chat-badge", [](ContentBarController& b) {
    chatWithUnread(7);
    b.more();
  });
  addBar(shots, "chat-badge-closed-menu", [](ContentBarController&) { chatWithUnread(12); });
});

}  // namespace
