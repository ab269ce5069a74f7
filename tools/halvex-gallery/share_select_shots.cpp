// Shots of the share-source picker: the cell in its states and the window with displays, the
// part of the display, the whiteboard and several windows (one selected, one hovered), and the
// nothing-to-share tip.
#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QPainter>

#include "gallery_registry.h"
#include "share_select/hx_share_select_cell_view.h"
#include "share_select/hx_share_select_window.h"
#include "share_select/hx_share_select_window_controller.h"
#include "share_select/share_select_grid_view.h"
#include "shell/message/json_value.h"

namespace {

using halvex::gallery::GalleryRegistrar;
using halvex::gallery::ShotList;
using halvex::platform::DisplaySource;
using halvex::platform::WindowSource;

// A picture that looks like a window of an application: a title bar and lines of content.
QImage windowLike(QColor accent, QSize size = {400, 268}) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.fillRect(0, 0, size.width(), 28, accent);
  painter.setPen(QColor(0xC8, 0xCE, 0xD6));
  for (int y = 50; y < size.height() - 10; y += 22) {
    painter.drawLine(20, y, size.width() - 20 - (y % 60), y);
  }
  return image;
}

QImage desktopLike() {
  QImage image(400, 250, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient sky(0, 0, 0, 250);
  sky.setColorAt(0, QColor(0x3A, 0x6F, 0xB0));
  sky.setColorAt(1, QColor(0x9C, 0xC8, 0xE8));
  painter.fillRect(image.rect(), sky);
  painter.drawImage(QRect(60, 40, 180, 120), windowLike(QColor(0x44, 0xB5, 0xFF)));
  painter.fillRect(0, 236, 400, 14, QColor(0x20, 0x24, 0x2C));
  return image;
}

// Displays and windows for the pictures; no X needed.
class GallerySources final : public halvex::platform::ShareSourceProvider {
 public:
  std::vector<DisplaySource> displays() override {
    return {{2, {0, 0, 1440, 900}, true}, {4, {1440, 0, 1920, 1080}, false}};
  }
  std::vector<WindowSource> windows() override {
    const char* titles[] = {"Quarterly plan - Editor", "Terminal", "",
                            "Design review notes with a title far too long to fit"};
    const char* owners[] = {"editor", "terminal", "browser", "notes"};
    std::vector<WindowSource> list;
    for (int i = 0; i < 4; ++i) {
      WindowSource w;
      w.number = 0x400001u + static_cast<unsigned>(i) * 0x100000u;
      w.pid = 1000 + i;
      w.title = titles[i];
      w.ownerName = owners[i];
      w.type = "NORMAL";
      w.frame = QRect(100 + i * 200, 100, 600, 400);
      list.push_back(w);
    }
    return list;
  }
  std::optional<QRect> windowFrame(halvex::platform::WindowNumber) override { return {}; }
  QImage displayPicture(const QRect&, QSize) override { return desktopLike(); }
  halvex::platform::WindowPicture windowPicture(halvex::platform::WindowNumber number, QSize,
                                                int) override {
    const QColor accents[] = {QColor(0x2E, 0x7D, 0x32), QColor(0x30, 0x30, 0x30),
                              QColor(0xE6, 0x5C, 0x00), QColor(0x6A, 0x1B, 0x9A)};
    const QColor accent = accents[((number - 0x400001u) / 0x100000u) % 4];
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(accent);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(2, 2, 28, 28, 6, 6);
    return {windowLike(accent, number % 2 ? QSize(400, 268) : QSize(300, 268)), icon};
  }
  void holdRedirection() override {}
  void releaseRedirection() override {}
};

// The controller lives as long as the gallery (its window is what the shot shows).
HXShareSelectWindowController* pickerWith(bool contentOff, bool whiteboardOff) {
  ShareSelectServices services;
  services.sources = std::make_shared<GallerySources>();
  services.screenCapture = [] { return nullptr; };
  services.sendMessageToMainApp = [](const JsonValue&) {};
  services.sendJsonWithId33 = [](const JsonValue&) {};
  services.canRecordScreen = [] { return true; };
  auto* controller = new HXShareSelectWindowController(std::move(services));
  controller->showShareSelect();
  controller->recieveMessage({{"ActionTarget", 4},
                              {"ActionType", 13},
                              {"ActionKey", 218},
                              {"ActionValue", {contentOff, whiteboardOff}}});
  controller->waitForBackgroundWork();
  QApplication::processEvents();
  QApplication::processEvents();
  return controller;
}

void hover(QWidget* widget) {
  QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
  QApplication::sendEvent(widget, &enter);
}

std::unique_ptr<QWidget> snapshot(QWidget* window) {
  auto label = std::make_unique<QLabel>();
  label->setPixmap(window->grab());
  label->resize(window->size());
  return label;
}

std::unique_ptr<QWidget> cellShot(bool selected, bool hovered) {
  auto host = std::make_unique<QWidget>();
  host->resize(216, 150);
  host->setStyleSheet("background: #F4F5F8");
  auto* cell = new HXShareSelectCellView(host.get());
  cell->setGeometry(8, 8, 200, 134);
  cell->setCellImage(windowLike(QColor(0x2E, 0x7D, 0x32)));
  cell->setIsSelected(selected);
  if (hovered) hover(cell);
  return host;
}

const GalleryRegistrar shots([](ShotList& list) {
  list.push_back({"HXShareSelectCellView-normal", [] { return cellShot(false, false); }});
  list.push_back({"HXShareSelectCellView-hover", [] { return cellShot(false, true); }});
  list.push_back({"HXShareSelectCellView-selected", [] { return cellShot(true, false); }});
  list.push_back({"HXShareSelectCellView-selected-hover", [] { return cellShot(true, true); }});
  list.push_back({"HXShareSelectWindow-sources", [] {
                    HXShareSelectWindowController* picker = pickerWith(false, false);
                    const auto& cells = picker->gridView()->cells();
                    // One window selected, another hovered.
                    picker->_handlerCellSingleClick(cells[5]->model());
                    hover(cells[6]);
                    return snapshot(picker->window());
                  }});
  list.push_back({"HXShareSelectWindow-nothing-to-share",
                  [] { return snapshot(pickerWith(true, true)->window()); }});
});

}  // namespace
