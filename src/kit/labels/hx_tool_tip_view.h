#pragma once

#include <QString>
#include <QWidget>

#include "kit/labels/label_text.h"

// The floating video window's hover tooltip: one centred line of dark text on a white rounded
// background, as wide as its text plus 16.5. Main thread only.
class HXToolTipView : public QWidget {
 public:
  explicit HXToolTipView(QWidget* parent = nullptr);

  QString mToopTip() const { return mToopTip_; }
  // Stores the text, widens the view to fit it (origin and height kept) and redraws.
  void setMToopTip(const QString& text);

  // The text as drawn: #333333, 11 px, centred; empty when there is no text.
  halvex::kit::LabelText displayString() const;
  // The width setMToopTip gives the view for its text, before rounding up to whole pixels.
  qreal fittingWidth() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QString mToopTip_;
};
