// Shots of the annotation canvas with strokes of every tool, and of the annotation toolbar with
// each tool selected, its colour palette open and its save tip.
#include <QPainter>
#include <QWidget>

#include "annotation/hx_annotation_view.h"
#include "annotation/hx_toobar_button.h"
#include "annotation/hx_toolbar_window_controller.h"
#include "annotation/whiteboard_tools.h"
#include "gallery_registry.h"
#include "platform/view/view_layer.h"
#include "shell/message/action_codes.h"
#include "shell/message/json_value.h"

namespace {

using halvex::gallery::GalleryRegistrar;
using halvex::gallery::ShotList;
using namespace halvex::annotation;

// Something being shared beneath the cover: a light page with a title bar and text lines.
class SharedPage : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xF4, 0xF5, 0xF8));
    painter.fillRect(QRect(0, 0, width(), 36), QColor(0x2B, 0x2E, 0x36));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xC9, 0xCE, 0xDA));
    for (int y = 70; y < height() - 20; y += 34)
      painter.drawRoundedRect(QRect(40, y, width() - 80 - (y % 3) * 60, 12), 6, 6);
  }
};

void line(HXAnnotationView& view, int seq, RgbaColor color, double width,
          std::vector<StandardPoint> points) {
  const std::vector<StandardPoint> first{points.front()};
  view.drawLineWithSequenceId(seq, color, width, first, LineFlagStart);
  points.erase(points.begin());
  view.drawLineWithSequenceId(seq, color, width, points, LineFlagFinish);
}

std::unique_ptr<QWidget> canvasShot(bool withEraser) {
  auto page = std::make_unique<SharedPage>();
  page->resize(640, 400);
  auto* view = new HXAnnotationView(page.get());
  view->setGeometry(page->rect());
  RgbaColor highlighter = colorForColorIndex(HXWhiteboardColorYellow);
  highlighter.alpha = kHighlighterAlpha;
  line(*view, 1, highlighter, 18, {{60, 250}, {300, 250}, {600, 250}, {900, 250}});
  line(*view, 2, colorForColorIndex(HXWhiteboardColorRed), 3,
       {{80, 420}, {200, 380}, {350, 460}, {500, 400}, {700, 470}, {880, 420}});
  line(*view, 3, colorForColorIndex(HXWhiteboardColorBlue), 3,
       {{120, 600}, {300, 800}, {500, 620}, {700, 820}, {880, 640}});
  line(*view, 4, colorForColorIndex(HXWhiteboardColorBlack), 3, {{150, 900}, {850, 900}});
  if (withEraser) line(*view, 5, kClearColor, 30, {{500, 300}, {500, 950}});
  return page;
}

// The toolbar window inside a host that owns its controller (the controller goes first, so the
// window it deletes is still the host's child then).
class ToolbarHost : public QWidget {
 public:
  ToolbarHost() {
    ToolbarServices services;
    services.sender = [](const JsonValue&) {};
    services.coverManager = [] { return static_cast<ScreenCaptureManager*>(nullptr); };
    services.capture = [](const QRect&, std::function<void(QImage)>) {};
    controller = std::make_unique<HXToolbarWindowController>(services);
    QWidget* window = controller->window();
    resize(window->size() + QSize(24, 24));
    halvex::platform::setViewBackgroundColor(this, QColor(0x44, 0x4A, 0x58));
    window->setParent(this);
    window->move(12, 12);
    window->show();
  }
  std::unique_ptr<HXToolbarWindowController> controller;
};

void addShots(ShotList& shots) {
  shots.push_back({"HXAnnotationView-pen-highlighter", [] { return canvasShot(false); }});
  shots.push_back({"HXAnnotationView-eraser", [] { return canvasShot(true); }});
  struct ToolbarState {
    const char* name;
    std::function<void(HXToolbarWindowController&)> apply;
  } states[] = {
      {"pen", [](auto&) {}},
      {"mouse", [](auto& t) { t.mouseClick(); }},
      {"highlighter", [](auto& t) { t.highliterClick(); }},
      {"eraser", [](auto& t) { t.eraserClick(); }},
      {"palette",
       [](auto& t) {
         t.colorChipClick(HXWhiteboardColorBlue);
         t.colorButton()->mouseEnterOrExitAction(true);
         t.colorButton()->setMouseEntered(true);
       }},
      {"tip",
       [](auto& t) {
         t.recieveMessage({{kActionTarget, HXActionTargetAnnotationBar},
                           {kActionType, HXActionTypeValue},
                           {kActionKey, HXActionKeyAnnotationTarget},
                           {kActionValue, 1}});
         t.saveAction();
       }},
      // No cover to read here: the save fails and says so in the tip's place.
      {"save-failed", [](auto& t) { t.saveAction(); }},
  };
  for (const ToolbarState& state : states) {
    shots.push_back({std::string("HXToolbarWindowController-") + state.name, [state] {
                       auto host = std::make_unique<ToolbarHost>();
                       state.apply(*host->controller);
                       return std::unique_ptr<QWidget>(std::move(host));
                     }});
  }
}

const GalleryRegistrar registrar(addShots);

}  // namespace
