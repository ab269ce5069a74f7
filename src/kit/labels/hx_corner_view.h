#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include "kit/labels/label_geometry.h"
#include "kit/labels/label_text.h"

// A label with per-corner rounding and up to two images before its text (the video tile's name
// and audio tag, the annotation toolbar's save tip).
//
// Threads: the widget and every field belong to the main thread. The second-image setters may be
// called from the video reader's thread; they hand the new value to the main thread, where it is
// stored and drawn, so no field is ever shared between threads.
class HXCornerView : public QWidget {
 public:
  explicit HXCornerView(QWidget* parent = nullptr);

  QColor backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(const QColor& color) { backgroundColor_ = color; }
  QString textString() const { return textString_; }
  void setTextString(const QString& text);
  QColor textColor() const { return textColor_; }
  void setTextColor(const QColor& color) { textColor_ = color; }
  qreal textAlignment() const { return textAlignment_; }
  void setTextAlignment(qreal alignment) { textAlignment_ = alignment; }
  qreal textFontSize() const { return textFontSize_; }
  void setTextFontSize(qreal size) { textFontSize_ = size; }
  qreal cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(qreal radius) { cornerRadius_ = radius; }
  // The view's alpha: 0.8 from set-up until the first drawing pass makes it 1.0.
  qreal bgAlpha() const { return bgAlpha_; }
  void setBgAlpha(qreal alpha);
  qreal alphaValue() const { return alphaValue_; }

  bool isRoundedCornerLeftTop() const { return corners_.leftTop; }
  void setIsRoundedCornerLeftTop(bool on) { corners_.leftTop = on; }
  bool isRoundedCornerLeftBottom() const { return corners_.leftBottom; }
  void setIsRoundedCornerLeftBottom(bool on) { corners_.leftBottom = on; }
  bool isRoundedCornerRightTop() const { return corners_.rightTop; }
  void setIsRoundedCornerRightTop(bool on) { corners_.rightTop = on; }
  bool isRoundedCornerRightBottom() const { return corners_.rightBottom; }
  void setIsRoundedCornerRightBottom(bool on) { corners_.rightBottom = on; }

  QImage signImg() const { return signImg_; }
  void setSignImg(const QImage& image) { signImg_ = image; }
  QImage signImg2() const { return signImg2_; }
  // Any thread: stored on the main thread (at once when called there).
  void setSignImg2(const QImage& image);

  qint64 contentLeftRightInset() const { return contentLeftRightInset_; }
  void setContentLeftRightInset(qint64 inset) { contentLeftRightInset_ = inset; }
  qreal tapOfImageBetweenText() const { return tapOfImageBetweenText_; }
  void setTapOfImageBetweenText(qreal gap) { tapOfImageBetweenText_ = gap; }
  qreal tapOfBottomBetweenText() const { return tapOfBottomBetweenText_; }
  void setTapOfBottomBetweenText(qreal raise) { tapOfBottomBetweenText_ = raise; }

  bool isImgHidden() const { return isImgHidden_; }
  void setIsImgHidden(bool hidden);
  bool isImg2Hidden() const { return isImg2Hidden_; }
  // Any thread: stored on the main thread (at once when called there), then redrawn.
  void setIsImg2Hidden(bool hidden);

  // Built afresh at every call: the text in textColor at textFontSize, the stored alignment.
  halvex::kit::LabelText displayString() const;
  // Takes the text and, when it has one, the colour; an empty text only clears textString.
  void setDisplayString(const halvex::kit::LabelText& text);

  // The width at which images and text fit whole.
  qreal getCornerViewWidth() const;
  // The second image's rect in `view`'s coordinates; empty when it is hidden or missing.
  QRectF getSignImg2FrameConvertedToView(const QWidget* view) const;

  // Every corner view answers this tag, so owners can find it among their subviews.
  static constexpr int kTag = 177263213;
  int tag() const { return kTag; }

  // The images and the text as they are laid out now (top-left coordinates).
  halvex::kit::CornerContent content() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void storeSignImg2(const QImage& image);
  void storeIsImg2Hidden(bool hidden);

  // Everything the label's picture depends on: the picture is drawn again only when it changes.
  // Over a video the label is painted at every new frame, and laying its text out each time
  // cost more than the rest of the repaint.
  struct PictureKey {
    QSize size;
    qreal ratio = 0;
    QRgb background = 0;
    bool hasBackground = false;
    QString text;
    QRgb textColor = 0;
    qreal textFontSize = 0;
    qreal textAlignment = 0;
    qreal cornerRadius = 0;
    bool corners[4] = {};
    qint64 image = 0;
    qint64 image2 = 0;
    bool imgHidden = false;
    bool img2Hidden = false;
    qint64 inset = 0;
    qreal imageGap = 0;
    qreal textRaise = 0;
    qreal alpha = 0;
    bool operator==(const PictureKey&) const = default;
  };
  PictureKey pictureKey() const;
  void paintLabel(QPainter& painter);

  QColor backgroundColor_;
  QString textString_;
  QColor textColor_ = Qt::white;
  qreal textAlignment_ = 0;
  qreal textFontSize_ = 12.0;
  qreal cornerRadius_ = 0;
  qreal bgAlpha_ = 0.8;
  qreal alphaValue_ = 0.8;
  halvex::kit::RoundedCorners corners_;
  QImage signImg_;
  QImage signImg2_;
  qint64 contentLeftRightInset_ = 0;
  qreal tapOfImageBetweenText_ = 6.0;
  qreal tapOfBottomBetweenText_ = 1.0;
  bool isImgHidden_ = false;
  bool isImg2Hidden_ = false;
  PictureKey pictureKey_;
  QImage picture_;  // the label as last drawn, transparent around it
};
