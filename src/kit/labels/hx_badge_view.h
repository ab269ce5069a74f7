#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include "kit/labels/label_text.h"

// The unread-count badge: a count centred across the full width, half a unit above the vertical
// centre, on a background with the given colour and radius. Main thread only.
class HXBadgeView : public QWidget {
 public:
  explicit HXBadgeView(QWidget* parent = nullptr);

  QColor backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(const QColor& color);
  qreal cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(qreal radius);
  QString textString() const { return textString_; }
  void setTextString(const QString& text);
  QColor textColor() const { return textColor_; }
  void setTextColor(const QColor& color);
  qreal textAlignment() const { return textAlignment_; }
  void setTextAlignment(qreal alignment) { textAlignment_ = alignment; }
  qreal textFontSize() const { return textFontSize_; }
  void setTextFontSize(qreal size) { textFontSize_ = size; }

  halvex::kit::LabelText displayString() const;
  // Where the text goes in a badge of this size (top-left coordinates).
  static QRectF textRect(QSizeF bounds, QSizeF textSize);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor backgroundColor_;
  qreal cornerRadius_ = 0;
  QString textString_;
  QColor textColor_ = Qt::white;
  qreal textAlignment_ = 2.0;
  qreal textFontSize_ = 12.0;
};
