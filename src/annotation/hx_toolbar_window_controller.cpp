#include "annotation/hx_toolbar_window_controller.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>

#include "annotation/hx_toobar_background_view.h"
#include "annotation/hx_toobar_button.h"
#include "annotation/screen_capture_manager.h"
#include "annotation/screen_grab.h"
#include "annotation/snapshot_file.h"
#include "annotation/toolbar_layout.h"
#include "annotation/whiteboard_tools.h"
#include "common/notification_center/notification_center.h"
#include "kit/buttons/tc_tab_button.h"
#include "kit/labels/hx_corner_view.h"
#include "platform/geometry/screens.h"
#include "platform/view/hover_region.h"
#include "platform/window/platform_window.h"
#include "shell/log/ui_log.h"
#include "shell/message/action_codes.h"
#include "shell/message/json_value.h"
#include "shell/message/value_readers.h"
#include "shell/util/tc_public_util.h"

namespace annotation = halvex::annotation;
namespace message = halvex::message;
namespace platform = halvex::platform;
using annotation::HXWhiteboardToolClear;
using annotation::HXWhiteboardToolEraser;
using annotation::HXWhiteboardToolHighlighter;
using annotation::HXWhiteboardToolMouse;
using annotation::HXWhiteboardToolPen;

namespace {

constexpr auto kColorViewCheckDelay = std::chrono::milliseconds(500);
constexpr auto kTipDuration = std::chrono::seconds(3);

}  // namespace

struct HXToolbarWindowController::Ui : ToolbarLayout {};

HXToolbarWindowController::HXToolbarWindowController(ToolbarServices services)
    : services_(std::move(services)) {
  if (!services_.sender) services_.sender = annotation::linkSender();
  if (!services_.coverManager)
    services_.coverManager = [] { return &ScreenCaptureManager::shareInstance(); };
  if (!services_.now) services_.now = [] { return QDateTime::currentSecsSinceEpoch(); };
  if (!services_.downloadFolder)
    services_.downloadFolder = [] { return annotation::downloadFolder(); };
  if (!services_.capture) {
    services_.capture = [](const QRect& rect, std::function<void(QImage)> done) {
      // Our windows above the cover (this toolbar, the content bar) are left out of the picture.
      annotation::grabScreenBeneathOurWindows(
          rect, platform::levelValue(platform::WindowLevel::Cover), std::move(done));
    };
  }
  timer_ = std::make_unique<platform::TimerSource>(platform::kDefaultMode, kColorViewCheckDelay,
                                                   false, [this] { showOrHideColorView(); });
}

HXToolbarWindowController::~HXToolbarWindowController() { *alive_ = false; }

ScreenCaptureManager* HXToolbarWindowController::coverManager() const {
  return services_.coverManager();
}

void HXToolbarWindowController::ensureWindow() {
  if (window_) return;
  window_ = std::make_unique<QWidget>();
  platform::WindowOptions options;
  options.kind = platform::WindowKind::AnnotationToolbar;
  options.level = platform::levelValue(platform::WindowLevel::Toolbar);
  options.spaces = platform::Spaces::AllSpaces;
  options.transparent = true;
  options.movableByBackground = true;
  // Unmanaged, so that no window manager keeps a focused full-screen window above it.
  options.overrideRedirect = true;
  platform_ = platform::PlatformWindow::attach(window_.get(), options);
  window_->setWindowTitle(QStringLiteral("HXToolbarWindowController"));
  ui_ = std::make_unique<Ui>();
  buildToolbarLayout(*ui_, window_.get(), services_.sender);
  placeToolbarWindow(window_.get(), platform::ScreenList::instance().mainScreen());
  initUI();
}

void HXToolbarWindowController::initUI() {
  Ui& ui = *ui_;
  connect(ui.closeBtn, &QAbstractButton::clicked, this, [this] { closeAction(); });
  connect(ui.mouseBtn, &QAbstractButton::clicked, this, [this] { mouseClick(); });
  connect(ui.penBtn, &QAbstractButton::clicked, this, [this] { penClick(); });
  connect(ui.highliterBtn, &QAbstractButton::clicked, this, [this] { highliterClick(); });
  connect(ui.eraserBtn, &QAbstractButton::clicked, this, [this] { eraserClick(); });
  connect(ui.clearBtn, &QAbstractButton::clicked, this, [this] { clearClick(); });
  connect(ui.colorBtn, &QAbstractButton::clicked, this, [this] { colorClick(); });
  connect(ui.saveBtn, &QAbstractButton::clicked, this, [this] { saveAction(); });
  for (int i = 0; i < 4; ++i) {
    connect(ui.colorChips[i], &QAbstractButton::clicked, this,
            [this, i] { colorChipClick(std::uint64_t(i + 1)); });
  }
  ui.colorBtn->mouseEnterOrExitAction = [this](bool entered) {
    isMouseInColorBtn_ = entered;
    if (entered)
      showOrHideColorView();
    else
      scheduleColorViewCheck();
  };
  new platform::HoverRegion(ui.colorView, {[this] {
                                             isMouseInColorView_ = true;
                                             showOrHideColorView();
                                           },
                                           [this] {
                                             isMouseInColorView_ = false;
                                             scheduleColorViewCheck();
                                           },
                                           {}});
  toolIndex_ = HXWhiteboardToolPen;
  colorIndex_ = annotation::HXWhiteboardColorRed;
  changeColorBtnImage();
  ui.penBtn->setSelected(true);
  ui.colorView->hide();
  ui.tipView->hide();
  updateWindowShape();
}

void HXToolbarWindowController::updateWindowShape() {
  if (!platform_) return;
  // The window is larger than what shows (room for the palette and the tip): clicks on the rest
  // reach the window beneath, with or without a compositor.
  const QRegion visible = toolbarVisibleRegion(*ui_);
  platform_->setVisibleShape(visible);
  platform_->setInputRegion(visible);
}

void HXToolbarWindowController::show() {
  ensureWindow();
  followSharedScreen();
  platform_->makeKeyAndOrderFront();
  penClick();
}

void HXToolbarWindowController::followSharedScreen() {
  // The window is made at its first show or hide: the link hides it when the content bar first
  // comes up, while the user may still be on another monitor than the one shared. Annotation
  // happens on the cover's screen, so the toolbar goes there, unless it is there already, where
  // the user may have moved it.
  ScreenCaptureManager* manager = coverManager();
  if (!manager || !manager->coverWC().isShown()) return;
  const auto screen =
      platform::ScreenList::instance().screenContaining(manager->getCoverWindowFrame().center());
  if (!screen || isPanelOnScreen(*ui_, *screen)) return;
  placeToolbarWindow(window_.get(), *screen);
}

void HXToolbarWindowController::hide() {
  ensureWindow();
  platform_->orderOut();
}

void HXToolbarWindowController::recieveMessage(const JsonValue& dictionary) {
  if (message::readInt64(message::member(dictionary, kActionTarget)) != HXActionTargetAnnotationBar)
    return;
  const std::int64_t type = message::readInt64(message::member(dictionary, kActionType));
  if (type == HXActionTypeValue) {
    if (message::readInt64(message::member(dictionary, kActionKey)) == HXActionKeyAnnotationTarget)
      currentAnnotationTarget_ = static_cast<std::int32_t>(
          message::readUnsigned(message::member(dictionary, kActionValue)));
  } else if (type == HXActionTypeAnnotationReset) {
    colorChipClick(annotation::HXWhiteboardColorRed);
    penClick();
  }
}

void HXToolbarWindowController::selectTool(HXToobarButton* button, std::uint64_t tool) {
  ensureWindow();
  if (button->selected()) return;
  button->setSelected(true);
  for (HXToobarButton* other : ui_->backViewButtons())
    if (other != button) other->setSelected(false);
  toolIndex_ = tool;
  postNotification();
}

void HXToolbarWindowController::penClick() { selectTool(penButton(), HXWhiteboardToolPen); }
void HXToolbarWindowController::highliterClick() {
  selectTool(highlighterButton(), HXWhiteboardToolHighlighter);
}
void HXToolbarWindowController::eraserClick() {
  selectTool(eraserButton(), HXWhiteboardToolEraser);
}

void HXToolbarWindowController::mouseClick() {
  ensureWindow();
  HXToobarButton* button = ui_->mouseBtn;
  if (button->selected()) return;
  button->setSelected(true);
  for (HXToobarButton* other : ui_->backViewButtons())
    if (other != button) other->setSelected(false);
  toolIndex_ = HXWhiteboardToolMouse;
  // Whatever is annotated, the mouse tool lets the mouse through the cover.
  sendUseMouse(true);
  annotaionUpdateToolSelect(HXWhiteboardToolMouse, colorIndex_);
}

void HXToolbarWindowController::clearClick() {
  toolIndexBeforeSelectClearBtn_ = toolIndex_;
  toolIndex_ = HXWhiteboardToolClear;
  postNotification();
}

void HXToolbarWindowController::colorChipClick(std::uint64_t colorIndex) {
  ensureWindow();
  colorIndex_ = colorIndex;
  ui_->colorView->hide();
  updateWindowShape();
  changeColorBtnImage();
  // With the eraser the colour waits for the next tool change.
  if (toolIndex_ != HXWhiteboardToolEraser) postNotification();
}

void HXToolbarWindowController::postNotification() {
  const std::uint64_t tool = toolIndex_;
  const std::uint64_t color = colorIndex_;
  halvex::NotificationCenter::defaultCenter().post(
      annotation::HXWhiteboardToolbarSelectedChangedNotificaton, nullptr,
      {{"toolIndex", tool}, {"colorIndex", color}});
  annotaionUpdateToolSelect(tool, color);
  if (toolIndex_ == HXWhiteboardToolClear) toolIndex_ = toolIndexBeforeSelectClearBtn_;
  if (currentAnnotationTarget_ != 1) sendUseMouse(ui_ && ui_->mouseBtn->selected());
}

void HXToolbarWindowController::sendUseMouse(bool useMouse) {
  if (ScreenCaptureManager* manager = coverManager())
    manager->recieveMessage(JsonValue{{"useMouse", useMouse}});
}

void HXToolbarWindowController::annotaionUpdateToolSelect(std::uint64_t tool, std::uint64_t color) {
  services_.sender(JsonValue{{kActionTarget, HXActionTargetAnnotationBar},
                             {kActionType, HXActionTypeValue},
                             {kActionKey, HXActionKeyAnnotationTool},
                             {kActionValue, JsonValue::array({tool, color})}});
}

void HXToolbarWindowController::annotaionSaveAction() {
  services_.sender(JsonValue{{kActionTarget, HXActionTargetAnnotationBar},
                             {kActionType, HXActionTypeAnnotationSave}});
}

void HXToolbarWindowController::floatBarAnnotationAction(const std::string& text) {
  services_.sender(JsonValue{{kActionTarget, HXActionTargetContentBar},
                             {kActionType, HXActionTypeAnnotation},
                             {kActionValue, text}});
}

void HXToolbarWindowController::closeAction() {
  sendUseMouse(true);
  // The toolbar stays until the main client hides it.
  floatBarAnnotationAction("shareContent");
}

void HXToolbarWindowController::scheduleColorViewCheck() {
  timer_->cancel();
  timer_->start();
}

void HXToolbarWindowController::showOrHideColorView() {
  ensureWindow();
  if (isMouseInColorView_ || isMouseInColorBtn_) {
    ui_->colorView->show();
    ui_->colorView->raise();
    timer_->cancel();
  } else {
    ui_->colorView->hide();
  }
  updateWindowShape();
}

void HXToolbarWindowController::changeColorBtnImage() {
  markChosenColor(*ui_, static_cast<int>(colorIndex_));
  if (colorIndex_ >= 1 && colorIndex_ <= 4) {
    const TCTabButton* chip = ui_->colorChips[colorIndex_ - 1];
    ui_->colorBtn->normalImage = chip->normalImage();
    ui_->colorBtn->hoverImage = chip->hoverImage();
  }
  ui_->colorBtn->setSelected(false);
}

void HXToolbarWindowController::saveAction() {
  if (currentAnnotationTarget_ == 1) {
    annotaionSaveAction();
    showTip(true);
    return;
  }
  if (currentAnnotationTarget_ != 0) {
    UILogImpl("UI", UILogLevelWarning, "annotation save: nothing to save for target {}",
              currentAnnotationTarget_);
    return;
  }
  ScreenCaptureManager* manager = coverManager();
  const QRect rect = manager ? manager->coverWC().window()->geometry() : QRect();
  if (rect.isEmpty()) {
    UILogImpl("UI", UILogLevelWarning, "annotation save: no cover window to capture");
    showTip(false);
    return;
  }
  const std::string dateText = annotation::snapshotDateText(services_.now());
  QScreen* primary = QGuiApplication::primaryScreen();
  const int scale = annotation::snapshotScale(manager->getCoverWindowScreenFactor(),
                                              primary ? primary->devicePixelRatio() : 1.0);
  // Our windows above the cover may step aside while the screen is read: the pointer leaving and
  // entering the toolbar then is no crossing to report.
  ui_->backView->holdHoverReports(true);
  services_.capture(rect, [this, alive = alive_, dateText, scale](QImage picture) {
    if (!*alive) return;
    ui_->backView->holdHoverReports(false);
    writeSnapshot(picture, dateText, scale);
  });
}

void HXToolbarWindowController::writeSnapshot(const QImage& picture, const std::string& dateText,
                                              int scale) {
  if (picture.isNull()) {
    UILogImpl("UI", UILogLevelError, "annotation save: the screen could not be captured");
    showTip(false);
    return;
  }
  const annotation::SnapshotWrite written =
      annotation::writeSnapshotPng(picture, services_.downloadFolder(), dateText, scale);
  if (!written.ok) {
    UILogImpl("UI", UILogLevelWarning, "annotation save: {} not written: {}",
              written.path.toStdString(), written.error.toStdString());
    showTip(false);
    return;
  }
  UILogImpl("UI", UILogLevelInfo, "annotation saved: {}", written.path.toStdString());
  showTip(true);
}

void HXToolbarWindowController::showTip(bool saved) {
  ensureWindow();
  setToolbarTipText(*ui_,
                    TCPublicUtil::localizedString(saved ? "STR_MEETING_ANNOTATION_DOWNLOAD_TIP"
                                                        : "STR_MEETING_ANNOTATION_SAVE_FAILED"),
                    saved);
  ui_->tipView->show();
  ui_->tipView->raise();
  updateWindowShape();
  platform::RunLoop::postAfter(kTipDuration, [this, alive = alive_] {
    if (!*alive || !ui_) return;
    ui_->tipView->hide();
    updateWindowShape();
  });
}

bool HXToolbarWindowController::isColorViewShown() const {
  return ui_ && !ui_->colorView->isHidden();
}
bool HXToolbarWindowController::isTipShown() const { return ui_ && !ui_->tipView->isHidden(); }
bool HXToolbarWindowController::isColorMarked(int colorIndex) const {
  return ui_ && isChipMarked(*ui_, colorIndex);
}
QString HXToolbarWindowController::tipText() const {
  return ui_ ? ui_->tipView->textString() : QString();
}

QWidget* HXToolbarWindowController::window() {
  ensureWindow();
  return window_.get();
}
HXToobarButton* HXToolbarWindowController::mouseButton() { return ensureWindow(), ui_->mouseBtn; }
HXToobarButton* HXToolbarWindowController::penButton() { return ensureWindow(), ui_->penBtn; }
HXToobarButton* HXToolbarWindowController::highlighterButton() {
  return ensureWindow(), ui_->highliterBtn;
}
HXToobarButton* HXToolbarWindowController::eraserButton() { return ensureWindow(), ui_->eraserBtn; }
HXToobarButton* HXToolbarWindowController::clearButton() { return ensureWindow(), ui_->clearBtn; }
HXToobarButton* HXToolbarWindowController::colorButton() { return ensureWindow(), ui_->colorBtn; }
HXToobarButton* HXToolbarWindowController::saveButton() { return ensureWindow(), ui_->saveBtn; }
HXToobarButton* HXToolbarWindowController::closeButton() { return ensureWindow(), ui_->closeBtn; }
TCTabButton* HXToolbarWindowController::colorChip(int index) {
  return ensureWindow(), ui_->colorChips[index - 1];
}
QWidget* HXToolbarWindowController::backView() { return ensureWindow(), ui_->backView; }
QWidget* HXToolbarWindowController::colorView() { return ensureWindow(), ui_->colorView; }
