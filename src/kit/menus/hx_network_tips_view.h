#pragma once

#include <QPainterPath>
#include <QString>
#include <QWidget>

class QLabel;

// A white speech bubble with an arrow pointing up from near its left edge, holding one line of
// text (the content bar's network and encryption tips). Its owner sets the width (text width +
// 18). Main thread only.
class HXNetworkTipsView : public QWidget {
 public:
  explicit HXNetworkTipsView(QWidget* parent = nullptr);

  void setLevelDescription(const QString& text);
  QString getLevelText() const;
  QLabel* levelDescriptionLabel() const { return levelDescriptionLabel_; }

  // The bubble's outline for a size (top-left coordinates): body below an 8 high band, radius 6,
  // and a 12 wide arrow whose tip stands 16 from the left edge.
  static QPainterPath bubbleOutline(QSizeF size);

  static constexpr qreal kArrowBand = 8;
  static constexpr qreal kTextInset = 9;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLabel* levelDescriptionLabel_;
};
