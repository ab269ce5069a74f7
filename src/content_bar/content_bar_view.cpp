#include "content_bar/content_bar_view.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "content_bar/content_bar_edge_strip.h"
#include "kit/buttons/toolbar_caption_layout.h"
#include "kit/menus/hx_recording_selection_view.h"
#include "kit/support/outline_shape.h"
#include "platform/view/view_layer.h"

namespace {

constexpr double kIconSize = 20;
constexpr double kLockSize = 16;
constexpr double kButtonHeight = 50;
constexpr double kDismissWidth = 36;
constexpr double kTipHeight = 36;
// Between the bar's bottom edge and what hangs below it (the tips' arrows reach up to it).
constexpr double kMenuGap = 4;
constexpr double kTipGap = 2;

template <typename W>
W* make(QWidget* parent, const char* name) {
  auto* w = new W(parent);
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

QRect rectOf(double x, double y, double w, double h) {
  return QRectF(x, y, std::max(0.0, w), std::max(0.0, h)).toAlignedRect();
}

// A control-row button's width: its caption whole, with room on both sides.
double buttonWidthFor(const QString& caption) {
  return halvex::kit::toolbar_caption::fittingWidth(caption, ContentBarView::kButtonWidth,
                                                    ContentBarView::kButtonMaxWidth);
}

// A visible part's shape in `into`'s coordinates.
QRegion shapeOf(const QWidget* part, const QWidget* into, const QRegion& ownShape) {
  return ownShape.translated(part->mapTo(into, QPoint(0, 0)));
}

QRegion drawnButtonShape(const HXDrawnButton* row) {
  return halvex::kit::roundedRectShape(row->filledOutline(), row->rect(),
                                       int(std::ceil(HXDrawnButton::kCornerRadius)));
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

  hangingParts = make<QWidget>(this, "hangingParts");
  hangingParts->stackUnder(contentBarView);
  edgeStrip = new ContentBarEdgeStrip(this);
  edgeStrip->hide();

  moreBtnContainer = make<QWidget>(hangingParts, "moreBtnContainer");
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

  networkTipsView = make<HXNetworkTipsView>(hangingParts, "networkTipsView");
  networkTipsView->hide();
  lockTipsView = make<HXNetworkTipsView>(hangingParts, "lockTipsView");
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
  // One rule for every button: at least the standard width, and as wide as its caption with room
  // on both sides ("Stop Recording", "End Speaking" and longer translations), so no caption is cut
  // and neighbouring captions never run together.
  place(muteBtn, 0, buttonWidthFor(muteBtn->captionText()));
  place(cameraBtn, 0, buttonWidthFor(cameraBtn->text()));
  place(meetingManageBtn, c.manageBtnLeading, buttonWidthFor(meetingManageBtn->text()));
  participantsNumberLabel->setGeometry(
      rectOf(meetingManageBtn->geometry().right() + 1 - 24, buttonTop, 24, 14));
  place(shareBtn, c.shareBtnLeading, buttonWidthFor(shareBtn->text()));
  // Shown at the width the controller gives (0 hides it), grown to its caption when shown.
  place(annotationBtn, c.annotationBtnLeading,
        c.annotationWidth > 0 ? std::max(c.annotationWidth, buttonWidthFor(annotationBtn->text()))
                              : 0);
  place(recordBtn, 0, buttonWidthFor(recordBtn->text()));
  place(recordControlBtn, 0,
        c.recordControlBtnWidth > 0
            ? std::max(c.recordControlBtnWidth, buttonWidthFor(recordControlBtn->text()))
            : 0);
  place(moreBtn, c.moreBtnPaddingLeft, buttonWidthFor(moreBtn->text()));
  moreChatTagView->setGeometry(
      rectOf(moreBtn->geometry().right() + 1 - 22, buttonTop, c.moreChatTagViewWidth, 18));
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
  const double left = more.x() + moreBtn->width() - kMenuWidth;
  moreBtnContainer->setGeometry(
      rectOf(left, contentBarView->geometry().bottom() + 1 + kMenuGap, kMenuWidth, y));
}

void ContentBarView::layoutTips() {
  const auto& c = constraints;
  // Below the bar, where they cover none of its captions; the arrow points up at the icon.
  const double top = contentBarView->geometry().bottom() + 1 + kTipGap;
  auto under = [&](QWidget* icon, HXNetworkTipsView* tip, double width) {
    const QPoint at = icon->mapTo(this, QPoint(0, 0));
    // The bubble's arrow tip stands 16 from its left edge: put it under the icon's centre.
    tip->setGeometry(rectOf(at.x() + icon->width() / 2.0 - 16, top, width, kTipHeight));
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
  // What hangs below the bar follows the controls it belongs to, and is out of sight with the bar
  // (a tip would otherwise hang torn at the top edge).
  hangingParts->setGeometry(rect());
  hangingParts->setVisible(constraints.contentBarPaddingTop >= 0);
  layoutMoreMenu();
  layoutTips();
  // Pushed up out of sight, the bar leaves its strip at the top edge, as wide as the bar.
  edgeStrip->setGeometry(rectOf(left, 0, barWidth, ContentBarEdgeStrip::kHeight));
  edgeStrip->setVisible(!isBarOnScreen());
}

bool ContentBarView::isBarOnScreen() const { return contentBarView->geometry().intersects(rect()); }

QRegion ContentBarView::hangingRegion() const {
  QRegion region;
  if (!moreViews->isHidden() && !moreBtnContainer->isHidden()) {
    for (const HXBRButton* row : {inviteLinkBtn, settingsBtn, keyboardBtn, chatBtn, hangupBtn}) {
      if (!row->isHidden() && !row->size().isEmpty())
        region += shapeOf(row, this, drawnButtonShape(row));
    }
  }
  for (const HXNetworkTipsView* tip : {networkTipsView, lockTipsView}) {
    if (!tip->isHidden())
      region += shapeOf(tip, this,
                        halvex::kit::outlineShape(HXNetworkTipsView::bubbleOutline(tip->size())));
  }
  if (recordingSelectionView && !recordingSelectionView->isHidden()) {
    const QRect bounds = recordingSelectionView->rect();
    QPainterPath outline;
    outline.addRoundedRect(QRectF(bounds), HXRecordingSelectionView::kContainerRadius,
                           HXRecordingSelectionView::kContainerRadius);
    region +=
        shapeOf(recordingSelectionView, this,
                halvex::kit::roundedRectShape(
                    outline, bounds, int(std::ceil(HXRecordingSelectionView::kContainerRadius))));
  }
  return region;
}

QRegion ContentBarView::visibleRegion() const {
  QRegion region;
  if (isBarOnScreen()) {
    // The status row is drawn whole (its container fills the corners its parts round off); the
    // control row has rounded corners, which without a compositor must not show black.
    region += shapeOf(statusBarContainer, this, QRegion(statusBarContainer->rect()));
    QPainterPath controlRow;
    controlRow.addRoundedRect(QRectF(topView->rect()), kControlCornerRadius, kControlCornerRadius);
    region += shapeOf(topView, this,
                      halvex::kit::roundedRectShape(controlRow, topView->rect(),
                                                    int(std::ceil(kControlCornerRadius))));
  } else {
    region += edgeStrip->geometry();
  }
  if (!hangingParts->isHidden()) region += hangingRegion();
  return region.intersected(rect());
}
