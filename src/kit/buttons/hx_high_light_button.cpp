#include "kit/buttons/hx_high_light_button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "kit/categories/hx_color.h"
#include "platform/view/hover_region.h"
#include "platform/view/system_font.h"
#include "platform/view/view_layer.h"

namespace hp = halvex::platform;

HXHighLightButton::HXHighLightButton(QWidget* parent) : QAbstractButton(parent) {
  installAccessibility();
  setFont(hp::systemFont(13));
  setFocusPolicy(Qt::TabFocus);  // no focus ring is drawn; keyboard users still reach it
  defaultLook();
}

void HXHighLightButton::defaultLook() {
  const QColor border = QColor::fromRgbF(0.25f, 0.59f, 0.97f);
  setNormalborderColor(border);
  setHlborderColor(border);
  const QColor normalBegin = QColor::fromRgbF(0.37f, 0.66f, 0.98f);
  const QColor normalEnd = QColor::fromRgbF(0.04f, 0.46f, 1.0f);
  setNormalBeginBgColor(normalBegin);
  setNormalendBgColor(normalEnd);
  setHoverBeginBgColor(normalBegin);
  setHoverEndBgColor(normalEnd);
  setHLBeginBgColor(QColor(0x4E, 0x92, 0xFF));
  setHLendBgColor(QColor(0x0C, 0x5C, 0xE7));
  setNormaltextColor(QColor::fromRgbF(1, 1, 1, 0.8f));
  setHLtextColor(QColor::fromRgbF(1, 1, 1, 0.8f));
  setNeedAngle(90);
  setNeedHover(false);
  setDisableBeginBgColor(normalBegin);
  setDisableendBgColor(normalEnd);
  setMyEnable(true);
  setBorderWidth(1.0);
  // Hover follows the current bounds; pointer events count only while hover is wanted.
  new hp::HoverRegion(this, {[this] {
                               if (!needHover_) return;
                               setMouseEntered(true);
                               update();
                             },
                             [this] {
                               if (!needHover_) return;
                               setMouseEntered(false);
                               update();
                             },
                             {}});
  hp::ViewLayer::ensure(this);
}

void HXHighLightButton::applyStyle(int style) {
  if (style == HXHighLightButtonStyleBlueGradient) applyBlueGradientStyle();
}

void HXHighLightButton::applyBlueGradientStyle() {
  const QColor white(Qt::white);
  setNormaltextColor(white);
  setHLtextColor(white);
  setBtFontSize(12);
  setNeedAngle(360);  // horizontal
  setNeedHover(true);
  setBorderWidth(0);
  setHoverBeginBgColor(HXColor::buttonHoverLightBlueColor()(1));
  setHoverEndBgColor(HXColor::buttonHoverBlueColor()(1));
  setNormalBeginBgColor(HXColor::mainLghtBlueColor()(1));
  setNormalendBgColor(HXColor::mainBlueColor()(1));
  setHLBeginBgColor(HXColor::buttonHoverLightBlueColor()(0.3));
  setHLendBgColor(HXColor::buttonHoverBlueColor()(0.3));
  setDisableBeginBgColor(HXColor::mainLghtBlueColor()(0.3));
  setDisableendBgColor(HXColor::mainBlueColor()(0.3));
  setNormalborderColor(Qt::transparent);
  setHlborderColor(Qt::transparent);
  update();
}

void HXHighLightButton::setMyEnable(bool enable) {
  myEnable_ = cell_.myEnable = enable;
  setEnabled(enable);
  update();
}

void HXHighLightButton::setNeedHover(bool need) { needHover_ = cell_.needHover = need; }

void HXHighLightButton::setMouseEntered(bool entered) {
  mouseEntered_ = cell_.mouseEntered = entered;
}

void HXHighLightButton::setNeedAngle(double angle) { needAngle_ = cell_.needAngle = angle; }

void HXHighLightButton::setBorderWidth(double width) { borderWidth_ = cell_.borderWidth = width; }

bool HXHighLightButton::hitButton(const QPoint& pos) const {
  return canAct() && QAbstractButton::hitButton(pos);
}

void HXHighLightButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    if (auto* delegate = dynamic_cast<HXHighLightButtonDelegate*>(eventDelegate_.data()))
      delegate->rightBtnClick(event, this);
  }
  QAbstractButton::mousePressEvent(event);
}

void HXHighLightButton::keyPressEvent(QKeyEvent* event) {
  if (!canAct() && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Select)) {
    event->accept();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

bool HXHighLightButton::accessibilityPress() {
  if (!canAct()) return false;
  click();
  return true;
}

QSize HXHighLightButton::sizeHint() const {
  const QString title = text().isEmpty() ? QStringLiteral("M") : text();
  const QSize size = fontMetrics().size(Qt::TextSingleLine, title);
  return {size.width() + 32, std::max(28, size.height() + 12)};
}

void HXHighLightButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRectF frame = rect();
  cell_.drawBezelWithFrame(painter, frame, isDown());
  cell_.drawTitle(painter, text(), font(), frame, isDown());
}
