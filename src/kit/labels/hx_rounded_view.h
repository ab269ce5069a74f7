#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include "kit/labels/label_geometry.h"
#include "kit/labels/label_text.h"

// A label with per-corner rounding and a left text margin (the content bar's meeting-number and
// status areas). Its text is always centred. Main thread only.
class HXRoundedView : public QWidget {
 public:
  explicit HXRoundedView(QWidget* parent = nullptr);

  QColor backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(const QColor& color) { backgroundColor_ = color; }
  QString textString() const { return textString_; }
  void setTextString(const QString& text);
  QColor textColor() const { return textColor_; }
  void setTextColor(const QColor& color) { textColor_ = color; }
  // Stored for layouts that set it; the text is centred whatever it holds.
  qreal textAlignment() const { return textAlignment_; }
  void setTextAlignment(qreal alignment) { textAlignment_ = alignment; }
  qreal textFontSize() const { return textFontSize_; }
  void setTextFontSize(qreal size) { textFontSize_ = size; }
  qreal cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(qreal radius) { cornerRadius_ = radius; }
  qreal textStringLeftMargin() const { return textStringLeftMargin_; }
  void setTextStringLeftMargin(qreal margin) { textStringLeftMargin_ = margin; }

  bool isRoundedCornerLeftTop() const { return corners_.leftTop; }
  void setIsRoundedCornerLeftTop(bool on) { corners_.leftTop = on; }
  bool isRoundedCornerLeftBottom() const { return corners_.leftBottom; }
  void setIsRoundedCornerLeftBottom(bool on);
  bool isRoundedCornerRightTop() const { return corners_.rightTop; }
  void setIsRoundedCornerRightTop(bool on) { corners_.rightTop = on; }
  bool isRoundedCornerRightBottom() const { return corners_.rightBottom; }
  void setIsRoundedCornerRightBottom(bool on) { corners_.rightBottom = on; }

  // 0.8 from set-up until the first drawing pass makes it 1.0.
  qreal alphaValue() const { return alphaValue_; }

  halvex::kit::LabelText displayString() const;
  // Takes the text and, when it has one, the colour; an empty text only clears textString.
  void setDisplayString(const halvex::kit::LabelText& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QColor backgroundColor_;
  QString textString_;
  QColor textColor_ = Qt::white;
  qreal textAlignment_ = 0;
  qreal textFontSize_ = 12.0;
  qreal cornerRadius_ = 0;
  qreal textStringLeftMargin_ = 0;
  qreal alphaValue_ = 0.8;
  halvex::kit::RoundedCorners corners_;
};
