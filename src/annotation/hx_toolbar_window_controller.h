#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "annotation/annotation_send.h"
#include "platform/runloop/run_loop.h"
#include "shell/link/window_targets.h"

class HXToobarButton;
class HXToobarBackgroundView;
class HXCornerView;
class TCTabButton;
class QWidget;
class ScreenCaptureManager;
namespace halvex::platform {
class PlatformWindow;
class HoverRegion;
}  // namespace halvex::platform

// What the toolbar needs from outside; tests replace each piece.
struct ToolbarServices {
  halvex::annotation::MessageSender sender;             // the link by default
  std::function<ScreenCaptureManager*()> coverManager;  // the process's manager by default
  std::function<std::int64_t()> now;                    // seconds since 1970
  std::function<QString()> downloadFolder;              // the XDG download folder
  // Takes the picture of `qtRect` (the cover and what lies below it) and hands it on later.
  std::function<void(const QRect& qtRect, std::function<void(QImage)> done)> capture;
};

// The annotation toolbar: tools (mouse, pen, highlighter, eraser), clear, a colour palette that
// pops up from the colour button, save and close. It drives the canvas by notification, switches
// the cover's mouse pass-through through the cover manager and reports every choice to the main
// client. Its window loads at its first show or hide. Main thread only.
class HXToolbarWindowController : public QObject, public AnnotationBarTarget {
 public:
  explicit HXToolbarWindowController(ToolbarServices services = {});
  ~HXToolbarWindowController() override;

  void show() override;
  void hide() override;
  void recieveMessage(const JsonValue& message) override;

  // Button actions.
  void closeAction();
  void mouseClick();
  void penClick();
  void highliterClick();
  void eraserClick();
  void clearClick();
  void colorClick() {}
  void colorChipClick(std::uint64_t colorIndex);
  void saveAction();

  std::uint64_t toolIndex() const { return toolIndex_; }
  std::uint64_t colorIndex() const { return colorIndex_; }
  std::int32_t currentAnnotationTarget() const { return currentAnnotationTarget_; }
  bool isColorViewShown() const;
  bool isTipShown() const;
  // Whether the palette marks this colour (1 to 4) as the chosen one.
  bool isColorMarked(int colorIndex) const;
  // The saved note, or the failure text after a save that failed.
  QString tipText() const;

  // The window and its parts (built on first use).
  QWidget* window();
  HXToobarButton* mouseButton();
  HXToobarButton* penButton();
  HXToobarButton* highlighterButton();
  HXToobarButton* eraserButton();
  HXToobarButton* clearButton();
  HXToobarButton* colorButton();
  HXToobarButton* saveButton();
  HXToobarButton* closeButton();
  TCTabButton* colorChip(int index);
  QWidget* backView();
  QWidget* colorView();

 private:
  struct Ui;
  void ensureWindow();
  void initUI();
  void selectTool(HXToobarButton* button, std::uint64_t tool);
  void postNotification();
  void annotaionUpdateToolSelect(std::uint64_t tool, std::uint64_t color);
  void annotaionSaveAction();
  void floatBarAnnotationAction(const std::string& text);
  void sendUseMouse(bool useMouse);
  void showOrHideColorView();
  void scheduleColorViewCheck();
  void changeColorBtnImage();
  void showTip(bool saved);
  void writeSnapshot(const QImage& picture, const std::string& dateText, int scale);
  void updateWindowShape();
  void followSharedScreen();
  ScreenCaptureManager* coverManager() const;

  ToolbarServices services_;
  std::unique_ptr<Ui> ui_;
  std::unique_ptr<QWidget> window_;
  halvex::platform::PlatformWindow* platform_ = nullptr;

  std::uint64_t toolIndex_ = 1;
  std::uint64_t toolIndexBeforeSelectClearBtn_ = 1;
  std::uint64_t colorIndex_ = 4;
  bool isMouseInColorView_ = false;
  bool isMouseInColorBtn_ = false;
  std::int32_t currentAnnotationTarget_ = 0;
  std::unique_ptr<halvex::platform::TimerSource> timer_;
  // Delayed work (the tip's hide, a snapshot's picture) checks this before touching the window.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
