// Shots of the floating video window in each layout, with test video, names, a muted microphone,
// a weak network, a stopped video and the on-hold state.
#include <QCoreApplication>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <memory>

#include "gallery_registry.h"
#include "little_window/hx_more_little_wc.h"
#include "little_window/little_window_view.h"
#include "little_window/video_area_writer.h"
#include "platform/shm/video_area_layout.h"
#include "shell/message/json_value.h"

namespace {

namespace layout = halvex::platform::video_area;
using halvex::gallery::GalleryRegistrar;
using halvex::gallery::ShotList;
using halvex::little_window::SlotFlags;

// Lets the tiles' 0.3 s updates happen.
void settle() {
  QEventLoop loop;
  QTimer::singleShot(400, &loop, &QEventLoop::quit);
  loop.exec();
}

// Holds a controller fed from a private byte area and draws its window.
class WindowShot : public QWidget {
 public:
  explicit WindowShot(int count, const char* firstName = "Ada Lovelace")
      : area_(new std::uint8_t[layout::kSegmentSize]()) {
    LittleWindowServices services;
    services.send = [](const JsonValue&) {};
    services.openArea = [this] {
      return halvex::little_window::VideoAreaMapping{area_.get(), layout::kSegmentSize};
    };
    services.useDisplayLink = false;
    controller_ = std::make_unique<HXMoreLittleWC>(services);
    halvex::little_window::VideoAreaWriter writer(area_.get());
    const char* names[4] = {firstName, "Grace Hopper", "Linus", "Margaret Hamilton"};
    for (int slot = 0; slot < 4; ++slot) {
      SlotFlags flags;
      flags.isAudioMute = slot == 1;
      flags.networkLevel = slot == 2 ? 1 : 4;
      flags.isActiveSpeaker = slot == 0;
      if (slot == 3) {
        flags.layoutState = 2;  // video stopped by the host
        flags.muteReason = 3;
      }
      writer.setFlags(slot, flags);
      writer.setName(slot, names[slot]);
    }
    writer.setVideoCount(count);
    controller_->window();
    for (int frame = 0; frame < 5; ++frame) {
      for (int slot = 0; slot < count && slot < 4; ++slot) {
        const int w = slot < 2 ? 640 : 320, h = slot < 2 ? 360 : 180;
        writer.writeFrame(slot, halvex::little_window::colourBarsI420(w, h, 120u * slot + frame), w,
                          h);
      }
      controller_->tickForTests();
    }
    QCoreApplication::processEvents();
    controller_->_onUIRefresh();
  }
  HXMoreLittleWC& controller() { return *controller_; }
  void finish(bool hovered) {
    settle();
    LittleWindowView* view = controller_->window();
    view->toolbarView()->setVisible(hovered);
    resize(view->size());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    controller_->window()->render(&painter, QPoint(), QRegion(),
                                  QWidget::DrawWindowBackground | QWidget::DrawChildren);
  }

 private:
  std::unique_ptr<std::uint8_t[]> area_;
  std::unique_ptr<HXMoreLittleWC> controller_;
};

JsonValue keyed(int key, JsonValue value) {
  return JsonValue{{"ActionTarget", 5},
                   {"ActionType", 13},
                   {"ActionKey", key},
                   {"ActionValue", std::move(value)}};
}

const GalleryRegistrar kRegistrar([](ShotList& shots) {
  shots.push_back({"HXMoreLittleWC-multi-4", [] {
                     auto shot = std::make_unique<WindowShot>(4);
                     shot->finish(false);
                     return std::unique_ptr<QWidget>(std::move(shot));
                   }});
  shots.push_back({"HXMoreLittleWC-multi-2-toolbar", [] {
                     auto shot = std::make_unique<WindowShot>(2);
                     shot->controller().recieveMessage(
                         keyed(209, JsonValue::array({false, false, true, true})));
                     shot->controller().recieveMessage(keyed(212, false));
                     shot->finish(true);
                     return std::unique_ptr<QWidget>(std::move(shot));
                   }});
  shots.push_back({"HXMoreLittleWC-little", [] {
                     auto shot = std::make_unique<WindowShot>(4);
                     shot->controller()._littleAction();
                     shot->finish(true);
                     return std::unique_ptr<QWidget>(std::move(shot));
                   }});
  shots.push_back({"HXMoreLittleWC-mini", [] {
                     auto shot = std::make_unique<WindowShot>(4);
                     shot->controller()._miniAction();
                     shot->finish(false);
                     return std::unique_ptr<QWidget>(std::move(shot));
                   }});
  shots.push_back({"HXMoreLittleWC-long-name", [] {
                     auto shot = std::make_unique<WindowShot>(
                         4, "Bartholomew Alexander Fitzgerald-Montgomery of the Northern Office");
                     shot->finish(false);
                     return std::unique_ptr<QWidget>(std::move(shot));
                   }});
  shots.push_back({"HXMoreLittleWC-mic-alert", [] {
                     auto shot = std::make_unique<WindowShot>(1);
                     shot->controller().recieveMessage(
                         keyed(209, JsonValue::array({true, false, true, false})));
                     shot->controller()._micAction();
                     shot->finish(false);
                     return std::unique_ptr<QWidget>(std::move(shot));
                   }});
  shots.push_back({"HXMoreLittleWC-mic-alert-mini", [] {
                     auto shot = std::make_unique<WindowShot>(1);
                     shot->controller()._miniAction();
                     shot->controller().recieveMessage(
                         keyed(209, JsonValue::array({true, false, false, false})));
                     shot->controller()._micAction();
                     shot->finish(false);
                     return std::unique_ptr<QWidget>(std::move(shot));
                   }});
  shots.push_back({"HXMoreLittleWC-on-hold", [] {
                     auto shot = std::make_unique<WindowShot>(1);
                     shot->controller().recieveMessage(keyed(225, true));
                     shot->finish(false);
                     return std::unique_ptr<QWidget>(std::move(shot));
                   }});
});

}  // namespace
