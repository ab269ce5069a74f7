// Shots of the annotation windows: the toolbar with the pen chosen, with its colour palette open
// and with the tip after a save; the cover with strokes from a remote user over a desktop.
#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <cmath>
#include <memory>

#include "annotation/hx_toobar_button.h"
#include "annotation/hx_toolbar_window_controller.h"
#include "annotation/screen_capture_manager.h"
#include "gallery_registry.h"
#include "shell/message/json_codec.h"

namespace {

using halvex::gallery::GalleryRegistrar;
using halvex::gallery::ShotList;

// A manager of the gallery's own: nothing it draws or sends reaches a main client. It lives as
// long as the program (its window is a shot's): never destroyed after the application is gone.
ScreenCaptureManager& galleryCover() {
  static auto* cover = new ScreenCaptureManager([](const JsonValue&) {});
  return *cover;
}

// The toolbar lives as long as the gallery: its window is what the shot shows.
HXToolbarWindowController* toolbarShot() {
  ToolbarServices services;
  services.sender = [](const JsonValue&) {};
  services.coverManager = [] { return &galleryCover(); };
  auto* toolbar = new HXToolbarWindowController(std::move(services));
  toolbar->window();
  toolbar->window()->move(0, 0);
  return toolbar;
}

// The shot's widget: the window as the screen shows it, nothing around it.
class WindowPicture : public QWidget {
 public:
  explicit WindowPicture(QWidget* window, QImage backdrop = {})
      : window_(window), backdrop_(std::move(backdrop)) {
    resize(window->size());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (!backdrop_.isNull()) painter.drawImage(rect(), backdrop_);
    window_->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
  }

 private:
  QWidget* window_;
  QImage backdrop_;
};

// A shared document as the cover lies over it.
QImage documentDesktop(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient sky(0, 0, 0, size.height());
  sky.setColorAt(0, QColor(0x3A, 0x6F, 0xB0));
  sky.setColorAt(1, QColor(0x9C, 0xC8, 0xE8));
  painter.fillRect(image.rect(), sky);
  const QRect page(size.width() / 10, size.height() / 10, size.width() * 8 / 10,
                   size.height() * 8 / 10);
  painter.fillRect(page, Qt::white);
  painter.fillRect(page.x(), page.y(), page.width(), 28, QColor(0x2E, 0x7D, 0x32));
  painter.setPen(QColor(0xC8, 0xCE, 0xD6));
  for (int y = page.y() + 56; y < page.bottom() - 10; y += 24)
    painter.drawLine(page.x() + 24, y, page.right() - 24 - (y % 90), y);
  return image;
}

JsonValue strokeMessage(int seq, const char* colour, int width,
                        const std::vector<std::pair<double, double>>& points) {
  JsonValue p = JsonValue::array();
  for (std::size_t i = 0; i < points.size(); ++i) {
    JsonValue point{{"x", points[i].first}, {"y", points[i].second}};
    if (i == 0) {
      point["c"] = colour;
      point["w"] = width;
    } else if (i + 1 == points.size()) {
      point["w"] = 0;
    }
    p.push_back(point);
  }
  const JsonValue stroke{{"type", 1}, {"id", "remote"}, {"seq", seq}, {"p", p}};
  return JsonValue{{"ActionTarget", 8},
                   {"ActionType", 26},
                   {"ActionValue", halvex::message::writeCompact(stroke)}};
}

std::unique_ptr<QWidget> coverShot() {
  ScreenCaptureManager& cover = galleryCover();
  cover.show(std::string("me"));
  std::vector<std::pair<double, double>> ring, arrow, arrowHead, highlight, tick;
  for (int i = 0; i <= 52; ++i) {
    const double a = (-100 + i * 7.2) * M_PI / 180;
    ring.push_back({300 + 150 * std::cos(a), 360 + 170 * std::sin(a)});
  }
  for (int i = 0; i <= 16; ++i) {
    const double t = i / 16.0;
    arrow.push_back({640 - 180 * t, 700 - 200 * t + 40 * std::sin(M_PI * t)});
  }
  arrowHead = {{arrow.back().first + 48, arrow.back().second + 4},
               arrow.back(),
               {arrow.back().first + 14, arrow.back().second + 64}};
  for (int i = 0; i <= 20; ++i) highlight.push_back({560 + 16.0 * i, 250 + 6 * std::sin(i / 3.0)});
  tick = {{700, 470}, {745, 530}, {835, 380}};
  cover.recieveMessage(strokeMessage(1, "#ff6666ff", 4, ring));
  cover.recieveMessage(strokeMessage(2, "#2081bfff", 4, arrow));
  cover.recieveMessage(strokeMessage(3, "#2081bfff", 4, arrowHead));
  cover.recieveMessage(strokeMessage(4, "#ffc7667f", 18, highlight));
  cover.recieveMessage(strokeMessage(5, "#181818ff", 4, tick));
  QWidget* window = cover.coverWC().window();
  return std::make_unique<WindowPicture>(window, documentDesktop(window->size()));
}

const GalleryRegistrar kRegistrar([](ShotList& shots) {
  shots.push_back({"HXToolbarWindowController-pen", [] {
                     HXToolbarWindowController* toolbar = toolbarShot();
                     return std::unique_ptr<QWidget>(
                         std::make_unique<WindowPicture>(toolbar->window()));
                   }});
  shots.push_back({"HXToolbarWindowController-palette", [] {
                     HXToolbarWindowController* toolbar = toolbarShot();
                     toolbar->highliterClick();
                     toolbar->colorButton()->mouseEnterOrExitAction(true);
                     return std::unique_ptr<QWidget>(
                         std::make_unique<WindowPicture>(toolbar->window()));
                   }});
  shots.push_back(
      {"HXToolbarWindowController-saved", [] {
         HXToolbarWindowController* toolbar = toolbarShot();
         // The whiteboard's save: the main client saves, the toolbar shows its tip.
         toolbar->recieveMessage(
             {{"ActionTarget", 3}, {"ActionType", 13}, {"ActionKey", 228}, {"ActionValue", 1}});
         toolbar->saveAction();
         return std::unique_ptr<QWidget>(std::make_unique<WindowPicture>(toolbar->window()));
       }});
  shots.push_back({"ScreenCaptureCoverWC-remote-strokes", coverShot});
});

}  // namespace
