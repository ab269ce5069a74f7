// The network and lock indicators, the chat row with its badges, and hold-space push-to-talk.
#include <QFontMetricsF>

#include "content_bar/content_bar_controller.h"
#include "content_bar/content_bar_looks.h"
#include "content_bar/content_bar_view.h"
#include "kit/categories/halvex_image.h"
#include "platform/log/system_log.h"
#include "platform/view/system_font.h"
#include "shell/im/hx_im_manager.h"
#include "shell/im/hx_im_status_manager.h"
#include "shell/util/tc_public_util.h"

namespace {
constexpr std::uint64_t kChatShown = 2;  // HXIMDisplayStateShown
}

void ContentBarController::_refreshNetworkLevel(std::int32_t reported) {
  const int level = networkIconLevel(reported);
  view_->networkLevelIcon->setPixmap(Halvex::imageNamed(networkIconName(level)));
  view_->networkLevelIcon->setProperty("iconLevel", level);
  if (!view_->networkTipsView->isHidden()) _showNetworkTips();
  if (level == 1) {
    _showNetworkTips();
    // Level 1 again within 5 s keeps the tip up until 5 s after the latest.
    networkTipsHide_.cancel();
    networkTipsHide_.start();
  }
}

void ContentBarController::_showNetworkTips() {
  const QVariant shown = view_->networkLevelIcon->property("iconLevel");
  const int level = shown.isValid() ? shown.toInt() : 4;
  HXNetworkTipsView* tips = view_->networkTipsView;
  tips->setLevelDescription(TCPublicUtil::localizedString(networkTipKey(level)));
  view_->constraints.networkTipsViewWidth = _textWidthOfString(tips->getLevelText()) + 18;
  tips->show();
  relayout();
}

void ContentBarController::_hideNetworkTips() {
  view_->networkTipsView->hide();
  updateWindowRegions();
}

void ContentBarController::_refreshEncryptType(const std::string& text) {
  // Shown as plain text (the tip's label never reads markup).
  view_->lockTipsLabel->setText(QString::fromStdString(text));
  view_->constraints.lockTipsViewWidth = _textWidthOfString(view_->lockTipsLabel->text()) + 18;
  relayout();
}

double ContentBarController::_textWidthOfString(const QString& text) const {
  // One line in the 12 px system font, after the 4 px head indent of the tip's paragraph.
  const QFontMetricsF metrics(halvex::platform::systemFont(12));
  return metrics.horizontalAdvance(text) + 4;
}

void ContentBarController::chatAction() {
  setMoreMenuHidden(true);
  HXIMManager& chat = HXIMManager::sharedManager();
  if (chat.getDisplayState() == kChatShown)
    chat.hide();
  else
    chat.show();
}

void ContentBarController::_didIMStatusChanged() {
  HXIMManager& chat = HXIMManager::sharedManager();
  if (chat.isRunning()) {
    if (view_->chatBtn->disabled()) view_->chatBtn->setDisabled(false);
    _refreshUnreadCountUI();
  } else {
    view_->chatBtn->setDisabled(true);
  }
}

void ContentBarController::_refreshUnreadCountUI() {
  HXIMManager& chat = HXIMManager::sharedManager();
  ContentBarConstraints& c = view_->constraints;
  const UnreadBadges badges = unreadBadges(chat.getDisplayState() == kChatShown,
                                           chat.getUnreadCount(), !view_->moreViews->isHidden());
  if (!badges.text.isEmpty()) {
    view_->moreChatTagView->setTextString(badges.text);
    view_->chatTagView->setTextString(badges.text);
  }
  if (!badges.moreWidthKept) c.moreChatTagViewWidth = badges.moreWidth;
  c.chatTagViewWidth = badges.chatWidth;
  relayout();
}

bool ContentBarController::canopenMicBySpaceButton() {
  HXCustomMuteBtn* mute = view_->muteBtn;
  const bool can =
      !mute->isHidden() && mute->hasMuteState() && mute->isMuted() && isrefreshComplete_;
  halvex::platform::systemLog("==============canopenMicBySpaceButton======2-" +
                              std::to_string(can ? 1 : 0));
  return can;
}

void ContentBarController::_initspacekeyMonitor() {
  isrefreshComplete_ = true;
  pushToTalk_->setUp(state_.isAllowSpacebuttonUnmute);
}

void ContentBarController::dismissSpaceButton() {
  if (pushToTalk_) pushToTalk_->dismissSpaceButton();
}
