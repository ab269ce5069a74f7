#include "incoming_notice/hx_incoming_notice_view.h"

#include "incoming_notice/notice_avatar_view.h"
#include "incoming_notice/notice_layout.h"
#include "incoming_notice/notice_name_label.h"
#include "kit/buttons/hx_hover_button.h"
#include "kit/categories/hx_color.h"
#include "kit/categories/tc_extention.h"
#include "kit/spinner/hx_activity_indicator.h"
#include "kit/support/kit_texts.h"
#include "platform/view/system_font.h"
#include "shell/bundle/bundle.h"

using halvex::incoming_notice::NoticeMetrics;

namespace {

const std::int32_t kNameColor = 0x1F2329;
const std::int32_t kAcceptColor = 0x1FB86E;
const std::int32_t kAcceptHoverColor = 0x3CCB85;
const std::int32_t kAcceptClickColor = 0x17985A;
const std::int32_t kEndColor = 0xE23737;
const std::int32_t kEndHoverColor = 0xEC5A5A;
const std::int32_t kEndClickColor = 0xC42A2A;

QPixmap image(const char* name, const QWidget* view) {
  const qreal ratio = view->devicePixelRatioF() > 0 ? view->devicePixelRatioF() : 1.0;
  return halvex::bundle::imageNamed(QString::fromLatin1(name), ratio);
}

HXHoverButton* answerButton(QWidget* parent, qreal left, const char* textKey, const char* icon,
                            std::int32_t normal, std::int32_t hover, std::int32_t click) {
  auto* button = new HXHoverButton(parent);
  const QSizeF size = NoticeMetrics::kButtonSize;
  button->setGeometry(QRectF(QPointF(left, NoticeMetrics::kButtonTop), size).toRect());
  button->setFont(halvex::platform::systemFont(NoticeMetrics::kButtonFontSize));
  button->setText(halvex::kit::kitLocalizedString(textKey));
  button->setNormalImage(image(icon, parent));
  const auto colour = HXColor::Color();
  button->setNormalColor(colour(normal, 1.0f));
  button->setHoverColor(colour(hover, 1.0f));
  button->setClickColor(colour(click, 1.0f));
  button->setTitleNormalColor(Qt::white);
  button->setTitleHoverColor(Qt::white);
  button->setTitleClickColor(Qt::white);
  TCExtention::setCornerRadius(button, size.height() / 2);
  button->updateButtonProerties();
  return button;
}

}  // namespace

HXIncomingNoticeView::HXIncomingNoticeView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setGeometry(0, 0, int(NoticeMetrics::kWidth), int(NoticeMetrics::kHeight));

  avatarImageView_ = new HXNoticeAvatarView(this);
  avatarImageView_->setGeometry(
      QRectF(NoticeMetrics::kAvatarOrigin,
             QSizeF(NoticeMetrics::kAvatarSide, NoticeMetrics::kAvatarSide))
          .toRect());

  incomingLabel_ = new HXNoticeNameLabel(this);
  incomingLabel_->setFont(halvex::platform::systemFont(NoticeMetrics::kNameFontSize));
  incomingLabel_->setTextColor(HXColor::Color()(kNameColor, 1.0f));
  setName(QString());

  connectingIndicator_ = new HXActivityIndicator(this);
  connectingIndicator_->setImage(image("notice_connecting", this));
  connectingIndicator_->setGeometry(
      QRectF(NoticeMetrics::kSpinnerOrigin,
             QSizeF(NoticeMetrics::kSpinnerSide, NoticeMetrics::kSpinnerSide))
          .toRect());

  acceptButton_ = answerButton(this, NoticeMetrics::kAcceptLeft, "STR_INCOMING_CALL_ACCEPT",
                               "notice_accept", kAcceptColor, kAcceptHoverColor, kAcceptClickColor);
  endButton_ = answerButton(this, NoticeMetrics::kEndLeft, "STR_INCOMING_CALL_END", "notice_end",
                            kEndColor, kEndHoverColor, kEndClickColor);
}

void HXIncomingNoticeView::setName(const QString& fullName) {
  const QString name = halvex::incoming_notice::shownName(fullName);
  const QRectF column = NoticeMetrics::kNameColumn;
  const qreal height =
      halvex::incoming_notice::wrappedTextHeight(name, incomingLabel_->font(), column.width());
  incomingTopY_ = halvex::incoming_notice::nameLabelInset(height);
  incomingBottomY_ = incomingTopY_;
  incomingLabel_->setGeometry(QRectF(column.x(), column.y() + incomingTopY_, column.width(),
                                     column.height() - incomingTopY_ - incomingBottomY_)
                                  .toRect());
  incomingLabel_->setText(name);
}
