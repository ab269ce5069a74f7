#pragma once

#include <QColor>

class QAbstractButton;

// A title colour on any button. The colour belongs to the current title: a button without a title
// has none, and setting one on it changes nothing.
struct Custom {
  static void setTitleColor(QAbstractButton* button, const QColor& color);
  // Invalid when the title is empty or no colour was given to it.
  static QColor titleColor(const QAbstractButton* button);
};
