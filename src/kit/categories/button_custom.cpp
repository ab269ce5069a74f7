#include "kit/categories/button_custom.h"

#include <QAbstractButton>
#include <QVariant>

namespace {
constexpr const char* kTitleColor = "hxTitleColor";
}

void Custom::setTitleColor(QAbstractButton* button, const QColor& color) {
  if (!button || button->text().isEmpty()) return;
  button->setProperty(kTitleColor, color);
  // Buttons that Qt draws take the caption colour from the palette.
  QPalette palette = button->palette();
  palette.setColor(QPalette::ButtonText, color);
  button->setPalette(palette);
  button->update();
}

QColor Custom::titleColor(const QAbstractButton* button) {
  // No first character, no colour: an empty title answers none rather than reading past its end.
  if (!button || button->text().isEmpty()) return {};
  const QVariant stored = button->property(kTitleColor);
  return stored.isValid() ? stored.value<QColor>() : QColor();
}
