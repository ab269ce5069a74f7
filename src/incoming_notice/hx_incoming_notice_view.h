#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class HXActivityIndicator;
class HXHoverButton;
class HXNoticeAvatarView;
class HXNoticeNameLabel;

// What the notice shows: the caller's circular picture, the name wrapped in its column, the
// spinner and the accept and end buttons. It fills its window.
class HXIncomingNoticeView : public QWidget {
 public:
  explicit HXIncomingNoticeView(QWidget* parent);

  HXActivityIndicator* connectingIndicator() const { return connectingIndicator_; }
  HXNoticeAvatarView* avatarImageView() const { return avatarImageView_; }
  HXNoticeNameLabel* incomingLabel() const { return incomingLabel_; }
  HXHoverButton* acceptButton() const { return acceptButton_; }
  HXHoverButton* endButton() const { return endButton_; }

  // Shows the name, placed in its column by its wrapped height.
  void setName(const QString& name);
  // The name label's distances from the top and the bottom of its column.
  qreal incomingTopY() const { return incomingTopY_; }
  qreal incomingBottomY() const { return incomingBottomY_; }

 private:
  HXActivityIndicator* connectingIndicator_ = nullptr;
  HXNoticeAvatarView* avatarImageView_ = nullptr;
  HXNoticeNameLabel* incomingLabel_ = nullptr;
  HXHoverButton* acceptButton_ = nullptr;
  HXHoverButton* endButton_ = nullptr;
  qreal incomingTopY_ = 0;
  qreal incomingBottomY_ = 0;
};
