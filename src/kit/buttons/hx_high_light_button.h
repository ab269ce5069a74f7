#pragma once

#include <QAbstractButton>
#include <QPointer>

#include "kit/buttons/hx_high_light_button_cell.h"
#include "kit/buttons/hx_pressable.h"

class HXHighLightButton;
class QMouseEvent;

// Told of a right press on the button. An object that wants it is a QObject that also implements
// this interface; the button holds it weakly.
class HXHighLightButtonDelegate {
 public:
  virtual ~HXHighLightButtonDelegate() = default;
  virtual void rightBtnClick(QMouseEvent* event, HXHighLightButton* button) = 0;
};

enum HXHighLightButtonStyle { HXHighLightButtonStyleBlueGradient = 0 };

// A push button drawn by its cell with a state gradient (see HXHighLightButtonCell). Its own enable
// flag also sets Qt's enabled state. It acts at the release, also inside a modal run (the sharing
// warning's OK button ends that run).
class HXHighLightButton : public QAbstractButton, public HXPressable {
  Q_OBJECT

 public:
  explicit HXHighLightButton(QWidget* parent = nullptr);

  const HXHighLightButtonCell& cell() const { return cell_; }

  // 0 (blue gradient) restyles the button; any other value changes nothing.
  void applyStyle(int style);

  bool myEnable() const { return myEnable_; }
  void setMyEnable(bool enable);
  bool needHover() const { return needHover_; }
  void setNeedHover(bool need);
  bool mouseEntered() const { return mouseEntered_; }
  void setMouseEntered(bool entered);
  double needAngle() const { return needAngle_; }
  void setNeedAngle(double angle);
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double width);
  double btFontSize() const { return btFontSize_; }
  void setBtFontSize(double size) { btFontSize_ = size; }
  bool bIgnoreFullWindowCover() const { return bIgnoreFullWindowCover_; }
  void setBIgnoreFullWindowCover(bool ignore) { bIgnoreFullWindowCover_ = ignore; }

  // Colours are kept on the button and passed on to the cell; they show at the next redraw.
  QColor hLBeginBgColor() const { return hLBeginBgColor_; }
  void setHLBeginBgColor(const QColor& color) { hLBeginBgColor_ = cell_.hLBeginBgColor = color; }
  QColor hLendBgColor() const { return hLendBgColor_; }
  void setHLendBgColor(const QColor& color) { hLendBgColor_ = cell_.hLendBgColor = color; }
  QColor normalBeginBgColor() const { return normalBeginBgColor_; }
  void setNormalBeginBgColor(const QColor& color) {
    normalBeginBgColor_ = cell_.normalBeginBgColor = color;
  }
  QColor normalendBgColor() const { return normalendBgColor_; }
  void setNormalendBgColor(const QColor& color) {
    normalendBgColor_ = cell_.normalendBgColor = color;
  }
  QColor hoverBeginBgColor() const { return hoverBeginBgColor_; }
  void setHoverBeginBgColor(const QColor& color) {
    hoverBeginBgColor_ = cell_.hoverBeginBgColor = color;
  }
  QColor hoverEndBgColor() const { return hoverEndBgColor_; }
  void setHoverEndBgColor(const QColor& color) { hoverEndBgColor_ = cell_.hoverEndBgColor = color; }
  QColor disableBeginBgColor() const { return disableBeginBgColor_; }
  void setDisableBeginBgColor(const QColor& color) {
    disableBeginBgColor_ = cell_.disableBeginBgColor = color;
  }
  QColor disableendBgColor() const { return disableendBgColor_; }
  void setDisableendBgColor(const QColor& color) {
    disableendBgColor_ = cell_.disableendBgColor = color;
  }
  QColor normalborderColor() const { return normalborderColor_; }
  void setNormalborderColor(const QColor& color) {
    normalborderColor_ = cell_.normalborderColor = color;
  }
  QColor hlborderColor() const { return hlborderColor_; }
  void setHlborderColor(const QColor& color) { hlborderColor_ = cell_.hlborderColor = color; }
  QColor normaltextColor() const { return normaltextColor_; }
  void setNormaltextColor(const QColor& color) { normaltextColor_ = cell_.normaltextColor = color; }
  QColor hLtextColor() const { return hLtextColor_; }
  void setHLtextColor(const QColor& color) { hLtextColor_ = cell_.hLtextColor = color; }

  QObject* eventDelegate() const { return eventDelegate_; }
  void setEventDelegate(QObject* delegate) { eventDelegate_ = delegate; }

  bool accessibilityPress() override;
  QSize sizeHint() const override;

 protected:
  bool hitButton(const QPoint& pos) const override;
  void mousePressEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void paintEvent(QPaintEvent*) override;

 private:
  void defaultLook();
  void applyBlueGradientStyle();
  bool canAct() const { return myEnable_ && isEnabled(); }

  HXHighLightButtonCell cell_;
  bool myEnable_ = true;
  bool needHover_ = false;
  bool bIgnoreFullWindowCover_ = false;
  bool mouseEntered_ = false;
  QColor hLBeginBgColor_, hLendBgColor_, normalBeginBgColor_, normalendBgColor_;
  QColor hoverBeginBgColor_, hoverEndBgColor_, disableBeginBgColor_, disableendBgColor_;
  QColor normalborderColor_, hlborderColor_, normaltextColor_, hLtextColor_;
  double btFontSize_ = 0;
  double needAngle_ = 90;
  double borderWidth_ = 1.0;
  QPointer<QObject> eventDelegate_;
};
