#include "content_bar/content_bar_view.h"

#include <QFontMetricsF>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "kit/menus/hx_recording_selection_view.h"
#include "platform/view/view_layer.h"

namespace {

constexpr double kIconSize = 20;
constexpr double kLockSize = 16;
constexpr double kButtonHeight = 50;
constexpr double kDismissWidth = 36;
// Room left and right of a caption that sets its button's width.
constexpr double kCaptionPadding = 8;
constexpr double kTipHeight = 36;
constexpr double kMenuGap = 4;

template <typename W>
W* make(QWidget* parent, const char* name) {
  auto* w = new W(parent);
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

QRect rectOf(double x, double y, double w, double h) {
  return QRectF(x, y, std::max(0.0, w), std::max(0.0, h)).toAlignedRect();
}

}  // namespace

ContentBarView::ContentBarView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ContentBarContent"));
  contentBarView = make<QWidget>(this, "contentBarView");
  statusBarContainer = make<HXRoundedView>(contentBarView, "statusBarContainer");
  meetingNumberView = make<HXRoundedView>(statusBarContainer, "meetingNumberView");
  pauseBtn = make<HXContentButton>(statusBarContainer, "pauseBtn");
  stopContentBtn = make<HXContentButton>(statusBarContainer, "stopContentBtn");
  topView = make<QWidget>(contentBarView, "topView");
  networkLevelIcon = make<QLabel>(topView, "networkLevelIcon");
  lockIcon = make<QLabel>(topView, "lockIcon");
  muteBtn = make<HXCustomMuteBtn>(topView, "muteBtn");
  cameraBtn = make<HXToolbarButton>(topView, "cameraBtn");
  meetingManageBtn = make<HXToolbarButton>(topView, "meetingManageBtn");
  participantsNumberLabel = make<QLabel>(topView, "participantsNumberLabel");
  shareBtn = make<HXToolbarButton>(topView, "shareBtn");
  annotationBtn = make<HXToolbarButton>(topView, "annotationBtn");
  recordBtn = make<HXToolbarButton>(topView, "recordBtn");
  recordControlBtn = make<HXToolbarButton>(topView, "recordControlBtn");
  moreBtn = make<HXToolbarButton>(topView, "moreBtn");
  moreChatTagView = make<HXBadgeView>(topView, "moreChatTagView");
  dismissSeparatorView = make<QWidget>(topView, "dismissSeparatorView");
  dismissImageView = make<HXClickableImageView>(topView, "dismissImageView");

  moreBtnContainer = make<QWidget>(this, "moreBtnContainer");
  moreViews = make<QWidget>(moreBtnContainer, "moreViews");
  inviteLinkBtn = make<HXBRButton>(moreViews, "inviteLinkBtn");
  settingsBtn = make<HXBRButton>(moreViews, "settingsBtn");
  keyboardBtn = make<HXBRButton>(moreViews, "keyboardBtn");
  chatBtn = make<HXBRButton>(moreViews, "chatBtn");
  chatTagView = make<HXBadgeView>(chatBtn, "chatTagView");
  hangupBtn = make<HXBRButton>(moreViews, "hangupBtn");
  inviteLinkBtn->setIsRoundedCornerTop(true);
  hangupBtn->setIsRoundedCornerBottom(true);
  hangupBtn->setTextColor(QColor(0xFF, 0x66, 0x66));
  moreViews->hide();

  networkTipsView = make<HXNetworkTipsView>(this, "networkTipsView");
  networkTipsView->hide();
  lockTipsView = make<HXNetworkTipsView>(this, "lockTipsView");
  lockTipsLabel = lockTipsView->levelDescriptionLabel();
  lockTipsView->hide();

  participantsNumberLabel->setAlignment(Qt::AlignCenter);
  participantsNumberLabel->setTextFormat(Qt::PlainText);
  participantsNumberLabel->setStyleSheet(QStringLiteral("color: #D3D3D3; font-size: 10px;"));
  participantsNumberLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  lockTipsLabel->setTextFormat(Qt::PlainText);
  networkTipsView->levelDescriptionLabel()->setTextFormat(Qt::PlainText);
  networkLevelIcon->setScaledContents(true);
  lockIcon->setScaledContents(true);
  recordControlBtn->hide();
  relayout();
}

void ContentBarView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

void ContentBarView::layoutStatusRow() {
  const auto& c = constraints;
  const double container = c.statusBarContainerWidth;
  const double tab = c.meetingNumberViewWidth;
  const double pause = pauseBtn->isHidden() ? 0 : c.pauseBtnWidth;
  meetingNumberView->setGeometry(rectOf(0, 0, tab, kStatusRowHeight));
  pauseBtn->setGeometry(rectOf(tab, 0, pause, kStatusRowHeight));
  // The stop button takes the rest of the container.
  stopContentBtn->setGeometry(rectOf(tab + pause, 0, container - tab - pause, kStatusRowHeight));
  statusBarContainer->resize(rectOf(0, 0, container, kStatusRowHeight).size());
}

double ContentBarView::layoutControlRow() {
  const auto& c = constraints;
  const double buttonTop = (kControlRowHeight - kButtonHeight) / 2;
  double x = c.networkLevelIconLeft;
  networkLevelIcon->setGeometry(
      rectOf(x, (kControlRowHeight - kIconSize) / 2, kIconSize, kIconSize));
  x += kIconSize + 6;
  lockIcon->setGeometry(rectOf(x, (kControlRowHeight - kLockSize) / 2, kLockSize, kLockSize));
  x += kLockSize + 8;

  auto place = [&](QWidget* w, double leading, double width) {
    x += leading;
    const double shown = w->isHidden() ? 0 : width;
    w->setGeometry(rectOf(x, buttonTop, shown, kButtonHeight));
    x += shown;
  };
  place(muteBtn, 0, kButtonWidth);
  place(cameraBtn, 0, kButtonWidth);
  place(meetingManageBtn, c.manageBtnLeading, kButtonWidth);
  participantsNumberLabel->setGeometry(
      rectOf(meetingManageBtn->x() + kButtonWidth - 24, buttonTop, 24, 14));
  place(shareBtn, c.shareBtnLeading, kButtonWidth);
  place(annotationBtn, c.annotationBtnLeading, c.annotationWidth);
  // "Stop Recording" (and longer translations) is wider than a button: the button grows to its
  // caption rather than cutting it.
  const double recordCaption =
      QFontMetricsF(recordBtn->font()).horizontalAdvance(recordBtn->text()) + kCaptionPadding;
  place(recordBtn, 0, std::max(kButtonWidth, std::ceil(recordCaption)));
  place(recordControlBtn, 0, c.recordControlBtnWidth);
  place(moreBtn, c.moreBtnPaddingLeft, kButtonWidth);
  moreChatTagView->setGeometry(
      rectOf(moreBtn->x() + kButtonWidth - 22, buttonTop, c.moreChatTagViewWidth, 18));
  x += 10;
  dismissSeparatorView->setGeometry(rectOf(x, 10, 1, kControlRowHeight - 20));
  x += 1;
  dismissImageView->setGeometry(rectOf(x, 0, kDismissWidth, kControlRowHeight));
  x += kDismissWidth;
  return x;
}

void ContentBarView::layoutMoreMenu() {
  const auto& c = constraints;
  double y = 0;
  auto row = [&](HXBRButton* b, double height) {
    b->setGeometry(rectOf(0, y, kMenuWidth, height));
    y += b->isHidden() ? 0 : height;
  };
  row(inviteLinkBtn, c.inviteLinkBtnHeight);
  row(settingsBtn, kMenuRowHeight);
  row(keyboardBtn, kMenuRowHeight);
  row(chatBtn, kMenuRowHeight);
  row(hangupBtn, kMenuRowHeight);
  chatTagView->setGeometry(rectOf(kMenuWidth - 12 - c.chatTagViewWidth, (kMenuRowHeight - 16) / 2,
                                  c.chatTagViewWidth, 16));
  moreViews->setGeometry(rectOf(0, 0, kMenuWidth, y));
  // Under the more button, its right edge at the button's right edge.
  const QPoint more = moreBtn->mapTo(this, QPoint(0, 0));
  const double left = more.x() + kButtonWidth - kMenuWidth;
  moreBtnContainer->setGeometry(
      rectOf(left, contentBarView->geometry().bottom() + 1 + kMenuGap, kMenuWidth, y));
}

void ContentBarView::layoutTips() {
  const auto& c = constraints;
  auto under = [&](QWidget* icon, HXNetworkTipsView* tip, double width) {
    const QPoint at = icon->mapTo(this, QPoint(0, 0));
    // The bubble's arrow tip stands 16 from its left edge: put it under the icon's centre.
    tip->setGeometry(
        rectOf(at.x() + icon->width() / 2.0 - 16, at.y() + icon->height() + 2, width, kTipHeight));
  };
  under(networkLevelIcon, networkTipsView, c.networkTipsViewWidth);
  under(lockIcon, lockTipsView, c.lockTipsViewWidth);
}

void ContentBarView::relayout() {
  layoutStatusRow();
  const double rowWidth = layoutControlRow();
  const double barWidth = std::max(rowWidth, constraints.statusBarContainerWidth);
  // Centred on the display; the status row is centred over the control row.
  const double left = std::round((width() - barWidth) / 2);
  contentBarView->setGeometry(rectOf(left, constraints.contentBarPaddingTop, barWidth, kBarHeight));
  statusBarContainer->move(int(std::round((barWidth - constraints.statusBarContainerWidth) / 2)),
                           0);
  topView->setGeometry(rectOf(0, kStatusRowHeight, barWidth, kControlRowHeight));
  // What hangs below the bar follows the controls it belongs to.
  layoutMoreMenu();
  layoutTips();
}

QRegion ContentBarView::visibleRegion() const {
  QRegion region;
  const QRect bounds = rect();
  // The status row and the control row, each as drawn (the status row may be narrower).
  region += statusBarContainer->geometry().translated(contentBarView->pos()).intersected(bounds);
  region += topView->geometry().translated(contentBarView->pos()).intersected(bounds);
  if (!moreViews->isHidden() && !moreBtnContainer->isHidden())
    region += moreBtnContainer->geometry().intersected(bounds);
  if (!networkTipsView->isHidden()) region += networkTipsView->geometry().intersected(bounds);
  if (!lockTipsView->isHidden()) region += lockTipsView->geometry().intersected(bounds);
  if (recordingSelectionView && !recordingSelectionView->isHidden())
    region += recordingSelectionView->geometry().intersected(bounds);
  return region;
}
