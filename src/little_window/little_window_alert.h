#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>

// The floating window's own alert: a panel inside the window, over its middle, with the message
// on the left and one button on the right. It is sized to its text (wrapped only where the
// window is too narrow for one line) and fits every layout, the 72-high mini bar included. The
// button closes it; a new message replaces the one shown. Main thread only.
class LittleWindowAlert : public QWidget {
 public:
  explicit LittleWindowAlert(QWidget* window);

  void showMessage(const QString& text, const QString& buttonTitle);
  QString text() const { return message_->text(); }
  QPushButton* button() const { return button_; }
  QLabel* messageLabel() const { return message_; }

  // Keeps the panel over the window's middle when the window changes height.
  void place();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* message_ = nullptr;
  QPushButton* button_ = nullptr;
};
