#pragma once

#include <QLabel>
#include <QRegion>
#include <QWidget>

#include "kit/buttons/hx_br_button.h"
#include "kit/buttons/hx_clickable_image_view.h"
#include "kit/buttons/hx_content_button.h"
#include "kit/buttons/hx_toolbar_button.h"
#include "kit/labels/hx_badge_view.h"
#include "kit/labels/hx_rounded_view.h"
#include "kit/menus/hx_network_tips_view.h"
#include "kit/mute/hx_custom_mute_btn.h"

class ContentBarEdgeStrip;
class HXRecordingSelectionView;

// The bar's layout values that the controller changes (the constraints of the bar's layout).
struct ContentBarConstraints {
  double contentBarPaddingTop = 10;
  double moreBtnPaddingLeft = 15;
  double manageBtnLeading = 0;
  double shareBtnLeading = 0;
  double shareBtnPaddingRight = 220;
  double meetingNumberViewWidth = 150;
  double statusBarContainerWidth = 370;
  double pauseBtnWidth = 110;
  double annotationBtnLeading = 0;
  double annotationWidth = 0;
  double moreViewTrailing = 100;
  double networkLevelIconLeft = 10;
  double networkTipsViewWidth = 0;
  double lockTipsViewWidth = 0;
  double chatTagViewWidth = 0;
  double moreChatTagViewWidth = 0;
  double recordControlBtnWidth = 0;
  double inviteLinkBtnHeight = 31;
};

// The content bar's view tree, built in code: a content view as large as the window, the bar
// hanging from its top edge (status row over the dark control row), and below it the more menu,
// the tip bubbles and the recording pop-up while they are open. While the bar is pushed up out of
// sight, what hangs below it goes up with it and a thin strip stays at the top edge, where the
// pointer brings the bar back. Lays itself out from the constraint values; everything else is the
// controller's. Main thread only.
class ContentBarView : public QWidget {
 public:
  static constexpr double kStatusRowHeight = 28;
  static constexpr double kControlRowHeight = 56;
  static constexpr double kBarHeight = kStatusRowHeight + kControlRowHeight;  // 84: -84 hides it
  static constexpr double kButtonWidth = 60;
  static constexpr double kMenuWidth = 150;
  static constexpr double kMenuRowHeight = 31;
  // A control-row button grows to its caption up to this width (a longer one is cut with an
  // ellipsis: titles from the main client have no length limit).
  static constexpr double kButtonMaxWidth = 180;
  static constexpr double kControlCornerRadius = 5;

  explicit ContentBarView(QWidget* parent = nullptr);

  ContentBarConstraints constraints;

  // Places every child from the constraints; call after any change.
  void relayout();
  // What the window shows and takes input on: the bar, and the menu, tips and pop-up while open;
  // the top-edge strip while the bar is up. Rounded corners are left out, pixel by pixel.
  QRegion visibleRegion() const;
  // Some of the bar is on the display (else only the top-edge strip is).
  bool isBarOnScreen() const;

  QWidget* contentBarView;
  HXRoundedView* statusBarContainer;
  HXRoundedView* meetingNumberView;
  HXContentButton* pauseBtn;
  HXContentButton* stopContentBtn;
  QWidget* topView;
  QLabel* networkLevelIcon;
  QLabel* lockIcon;
  HXCustomMuteBtn* muteBtn;
  HXToolbarButton* cameraBtn;
  HXToolbarButton* meetingManageBtn;
  QLabel* participantsNumberLabel;
  HXToolbarButton* shareBtn;
  HXToolbarButton* annotationBtn;
  HXToolbarButton* recordBtn;
  HXToolbarButton* recordControlBtn;
  HXToolbarButton* moreBtn;
  HXBadgeView* moreChatTagView;
  QWidget* dismissSeparatorView;
  HXClickableImageView* dismissImageView;
  // The strip at the top edge while the bar is up.
  ContentBarEdgeStrip* edgeStrip;
  // What hangs below the bar (menu, tips, recording pop-up): shown only while the whole bar is on
  // screen. As large as this view, under the bar, so its children keep this view's coordinates.
  QWidget* hangingParts;
  // The more area: the menu and whatever an outside click closes with it.
  QWidget* moreBtnContainer;
  QWidget* moreViews;
  HXBRButton* inviteLinkBtn;
  HXBRButton* settingsBtn;
  HXBRButton* keyboardBtn;
  HXBRButton* chatBtn;
  HXBadgeView* chatTagView;
  HXBRButton* hangupBtn;
  HXNetworkTipsView* networkTipsView;
  HXNetworkTipsView* lockTipsView;
  QLabel* lockTipsLabel;
  // Created on first need by the controller; a child of hangingParts from then on.
  HXRecordingSelectionView* recordingSelectionView = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layoutStatusRow();
  double layoutControlRow();
  QRegion hangingRegion() const;
  void layoutMoreMenu();
  void layoutTips();
};
