#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include "kit/labels/label_text.h"

// The video tile's name label: one left-aligned line between two margins on a rounded background
// (white 0.9, radius 2 until a background colour is set). Its creator gives the colour, font size
// and margin; without a colour the text is black. Main thread only.
class HXTextView : public QWidget {
 public:
  explicit HXTextView(QWidget* parent = nullptr);

  QString textString() const { return textString_; }
  void setTextString(const QString& text);
  QColor textColor() const { return textColor_; }
  void setTextColor(const QColor& color);
  qreal fontSize() const { return fontSize_; }
  void setFontSize(qreal size);
  QColor backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(const QColor& color);
  qreal margin() const { return margin_; }
  void setMargin(qreal margin);

  // Built afresh at every call from the properties above.
  halvex::kit::LabelText displayString() const;
  // Stored for layouts that set it; the view always draws displayString().
  void setDisplayString(const halvex::kit::LabelText& text) { storedDisplayString_ = text; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QString textString_;
  QColor textColor_;
  qreal fontSize_ = 0;
  QColor backgroundColor_;
  qreal margin_ = 0;
  halvex::kit::LabelText storedDisplayString_;
};
