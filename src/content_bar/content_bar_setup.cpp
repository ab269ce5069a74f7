// The bar's one-time set-up: window, texts, images, tracking and the wiring of every control.
#include <QObject>

#include "content_bar/content_bar_controller.h"
#include "content_bar/content_bar_edge_strip.h"
#include "content_bar/content_bar_view.h"
#include "content_bar/content_bar_window.h"
#include "kit/categories/halvex_image.h"
#include "kit/categories/hx_color.h"
#include "platform/geometry/screens.h"
#include "platform/pointer/outside_click_monitor.h"
#include "platform/view/hover_region.h"
#include "platform/view/view_layer.h"
#include "platform/window/platform_window.h"
#include "shell/im/hx_im_status_manager.h"
#include "shell/util/tc_public_util.h"

using halvex::platform::HoverRegion;
using halvex::platform::PlatformWindow;

namespace {

const QColor kDark(36, 41, 54);

QString text(const char* key) { return TCPublicUtil::localizedString(key); }
QPixmap image(const char* name) { return Halvex::imageNamed(QString::fromLatin1(name)); }

void setImages(HXToolbarButton* b, const char* normal, const char* hover,
               const char* disabled = nullptr) {
  b->setNormalImage(image(normal));
  b->setHoverImage(image(hover));
  if (disabled) b->setDisableImage(image(disabled));
}

}  // namespace

void ContentBarController::loadWindow() {
  window_ = std::make_unique<ContentBarWindow>();
  view_ = window_->view();
  halvex::platform::WindowOptions options;
  options.kind = halvex::platform::WindowKind::ContentBar;
  options.level = halvex::platform::levelValue(halvex::platform::WindowLevel::ContentBar);
  options.spaces = halvex::platform::Spaces::AllSpaces;
  options.transparent = true;
  // It covers the display: no frame, never placed by a window manager.
  options.overrideRedirect = true;
  options.takesFocus = false;
  // Showing never takes the keyboard, but a click on the bar makes it ours (hold-space-to-talk).
  options.activatesOnClick = true;
  options.movableByBackground = true;
  platform_ = PlatformWindow::attach(window_.get(), options);
  window_->installEventFilter(window_.get());
  window_->onBackgroundPress = [this] { mouseDownOnBar(); };

  QObject::connect(platform_, &PlatformWindow::moved, window_.get(), [this] { windowDidMove(); });
  QObject::connect(platform_, &PlatformWindow::screenChanged, window_.get(),
                   [this] { windowDidChangeScreen(); });
  QObject::connect(&halvex::platform::ScreenList::instance(),
                   &halvex::platform::ScreenList::screensChanged, window_.get(),
                   [this] { screensChanged(); });

  observation_.observe(HXIMStatusDidChangeNotification,
                       [this](const halvex::Notification&) { _didIMStatusChanged(); });
  observation_.observe(HXIMUnreadDidChangeNotification,
                       [this](const halvex::Notification&) { _refreshUnreadCountUI(); });

  _updateWindowPosition();
  setUpTexts();
  initUI();
  view_->pauseBtn->setSignImg(image("content_pause"));
  view_->pauseBtn->setTextString(text("STR_MEETING_CONTROL_PAUSE_SHARE"));
  wireActions();
  relayout();
}

void ContentBarController::setUpTexts() {
  ContentBarView& v = *view_;
  state_.isPauseRecord = false;
  v.moreBtn->setText(text("STR_MEETING_CONTROL_MORE"));
  const std::pair<HXBRButton*, const char*> rows[] = {
      {v.inviteLinkBtn, "STR_MEETING_CONTROL_MORE_INVITE"},
      {v.settingsBtn, "STR_MEETING_CONTROL_MORE_SETTING"},
      {v.keyboardBtn, "STR_MEETING_CONTROL_MORE_KEYBOARD"},
      {v.hangupBtn, "STR_MEETING_CONTROL_HUANGUP"},
      {v.chatBtn, "STR_MEETING_CONTROL_CHAT"},
  };
  for (const auto& [row, key] : rows) {
    row->setTextString(text(key));
    row->setBackgroundColor(kDark);
  }
  v.meetingManageBtn->setText(text("STR_MEETING_CONTROL_HOST_MEETING"));
  v.shareBtn->setText(text("STR_MEETING_CONTROL_SHARE_SCREEN"));
  v.recordBtn->setText(text("STR_MEETING_CONTROL_RECORD"));
  v.cameraBtn->setText(text("STR_MEETING_CONTROL_COLSE_CAMERA"));
  v.stopContentBtn->setTextString(text("STR_MEETING_CONTROL_END_SHARE_SCREEN"));
  v.stopContentBtn->setSignImg(image("sign_stop"));
  v.stopContentBtn->setIsRoundedCornerRightTop(true);
  v.stopContentBtn->setIsRoundedCornerRightBottom(true);
  v.stopContentBtn->setBackgroundColor(QColor(226, 55, 55));
  v.pauseBtn->setBackgroundColor(QColor(0x4A, 0x50, 0x60));
  v.muteBtn->resize(int(ContentBarView::kButtonWidth), 50);
  v.muteBtn->awakeFromNib();
  v.muteBtn->updateTextString(text("STR_MEETING_CONTROL_MUTE"));
}

void ContentBarController::initUI() {
  ContentBarView& v = *view_;
  recordingControllerWidth_ = 0;
  halvex::platform::setViewBackgroundColor(v.topView, kDark);
  halvex::platform::setViewCornerRadius(v.topView, ContentBarView::kControlCornerRadius);
  halvex::platform::setViewBackgroundColor(v.moreViews, Qt::transparent);

  v.muteBtn->setNormalImage(image("MuteMic"));
  v.muteBtn->setHoverImage(image("MuteMic_hover"));
  v.muteBtn->setHasMuteState(true);
  v.muteBtn->setDelegate(this);
  setImages(v.cameraBtn, "CloseCamera", "CloseCamera_hover", "video_disable");
  v.cameraBtn->setHasMuteState(true);
  setImages(v.moreBtn, "more_toolbar_normal", "more_toolbar_hover");
  setImages(v.annotationBtn, "an_icon", "an_icon_hover", "an_icon_disable");
  v.annotationBtn->setText(text("STR_MEETING_ANNOTATION_TITLE"));
  v.annotationBtn->setMyEnabled(true);
  state_.contentAnnotationEnable = true;
  setImages(v.meetingManageBtn, "HostMeeting_toolbar", "HostMeeting_toolbar_hover",
            "HostMeeting_toolbar_disable");
  setImages(v.shareBtn, "ShareInMeeting", "ShareInMeeting_hover", "ShareInMeeting_disable");
  setImages(v.recordBtn, "StartRecord", "StartRecord_hover", "StartRecord_disable");
  setImages(v.recordControlBtn, "record_pause", "record_pause_hover");
  v.recordControlBtn->setMyEnabled(true);
  _swithRecordControlDisplay(false);

  // The status container shows through only where its children leave gaps.
  v.statusBarContainer->setBackgroundColor(QColor(0xEC, 0xEC, 0xEC));
  v.participantsNumberLabel->setText(QString::number(state_.participantsNumber));

  for (HXBadgeView* badge : {v.chatTagView, v.moreChatTagView}) {
    badge->setBackgroundColor(HXColor::Color()(0xEF3737, 1.0f));
    badge->setTextAlignment(2.0);
    badge->setTextString(QString());
    badge->setTextColor(HXColor::white()(1.0f));
  }
  v.chatTagView->setCornerRadius(8);
  v.moreChatTagView->setCornerRadius(9);
  _didIMStatusChanged();

  v.meetingNumberView->setTextStringLeftMargin(10);
  v.meetingNumberView->setIsRoundedCornerLeftTop(true);
  v.meetingNumberView->setCornerRadius(5);
  v.lockIcon->setToolTip(text("STR_MEETING_CONNECT_LOCK_TOOLTIPS"));
  v.lockIcon->setPixmap(image("contentbar_lock"));
  v.networkLevelIcon->setPixmap(image("contentbar_net_4"));
  v.networkTipsView->setLevelDescription(text("STR_MEETING_NETWORK_LEVEL_NORMAL_DESC"));
  setUpDismissControl();

  refreshMuteMicBtn();
  refreshCameraBtn();
  refreshRecordBtn();
  refreshMeetingNumberView();
  refreshManageMeetingBtn();
  placement_.reStartcontentBarTimer();
  updateWindowRegions();
  refreshContentOnly();
  refreshInviteLinkBtn();

  if (services_.makeOutsideClickMonitor) {
    std::weak_ptr<bool> alive = alive_;
    outsideClicks_ = services_.makeOutsideClickMonitor([this, alive] {
      if (auto a = alive.lock(); a && *a) outsideClick();
    });
  }
  setUpTracking();
}

void ContentBarController::setUpDismissControl() {
  HXClickableImageView* dismiss = view_->dismissImageView;
  dismiss->setNormalImage(image("contentbar_dismiss_normal"));
  dismiss->setHoverImage(image("contentbar_dismiss_hover"));
  dismiss->updateImage();
  halvex::platform::setViewBackgroundColor(dismiss, kDark);
  halvex::platform::setViewCornerRadius(dismiss, ContentBarView::kControlCornerRadius);
  dismiss->setMouseAction([this](HXClickableImageView* view, bool entered) {
    halvex::platform::setViewBackgroundColor(view, entered ? QColor(255, 255, 255, 102) : kDark);
    view_->dismissSeparatorView->setHidden(entered);
  });
  dismiss->setClickAction([this](HXClickableImageView*) { placement_.dismissClicked(); });
  halvex::platform::setViewBackgroundColor(view_->dismissSeparatorView, QColor(255, 255, 255, 51));
}

void ContentBarController::setUpTracking() {
  ContentBarView& v = *view_;
  auto track = [this](QWidget* owner) {
    new HoverRegion(owner,
                    {.entered = [this, owner] { mouseEntered(owner); },
                     .exited = [this, owner] { mouseExited(owner); },
                     .moved = [this, owner](QPointF) { mouseMoved(owner); }},
                    true);
  };
  const std::initializer_list<QWidget*> owners = {v.topView, v.moreViews, v.networkLevelIcon,
                                                  v.lockIcon, v.meetingNumberView};
  for (QWidget* owner : owners) track(owner);
  // While the bar is up only its strip at the top edge is on screen: the pointer arriving there
  // is an entry into the bar, and leaving it restarts nothing.
  v.edgeStrip->onPointerArrived = [this] { mouseEntered(view_->edgeStrip); };
  // The stop and pause buttons keep their crossings; an entry reaches the bar a turn later and
  // their moves never cancel the countdown.
  for (HXContentButton* button : {v.stopContentBtn, v.pauseBtn}) {
    QObject::connect(button, &HXContentButton::mouseEntered, window_.get(),
                     [this] { mouseEntered(nullptr); });
  }
}

void ContentBarController::wireActions() {
  ContentBarView& v = *view_;
  QWidget* context = window_.get();
  auto onClick = [context](QAbstractButton* b, std::function<void()> action) {
    QObject::connect(b, &QAbstractButton::clicked, context, [action] { action(); });
  };
  auto onDrawn = [context](HXDrawnButton* b, std::function<void()> action) {
    QObject::connect(b, &HXDrawnButton::clicked, context, [action] { action(); });
  };
  onDrawn(v.stopContentBtn, [this] { stopSendContent(); });
  onDrawn(v.pauseBtn, [this] { _pauseAction(); });
  onClick(v.shareBtn, [this] { shareScreen(); });
  onClick(v.meetingManageBtn, [this] { manageMeeting(); });
  onClick(v.cameraBtn, [this] { turnCamera(); });
  onClick(v.annotationBtn, [this] { _annotationAction(); });
  onClick(v.recordBtn, [this] { record(); });
  onClick(v.moreBtn, [this] { more(); });
  onDrawn(v.settingsBtn, [this] { settings(); });
  onDrawn(v.keyboardBtn, [this] { keyboard(); });
  onDrawn(v.inviteLinkBtn, [this] { inviteLink(); });
  onDrawn(v.hangupBtn, [this] { hangup(); });
  onDrawn(v.chatBtn, [this] { chatAction(); });
}
