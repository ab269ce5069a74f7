#pragma once

#include <QString>
#include <QWidget>
#include <memory>

#include "platform/runloop/run_loop.h"

class HXHighLightButton;
class QLabel;

// The modal warning against fraud that the main client asks for before or while the user shares
// the screen: two fixed sentences (the second in red) and an OK button that stays disabled for a
// 5 s count-down shown in its title. Built once by the content bar and reused. It sends nothing.
// Main thread only.
class HXSensitiveWordsPromptWC {
 public:
  static constexpr int kCountdownSeconds = 5;
  static const QString& firstSentence();
  static const QString& secondSentence();
  static QString okTitle(int secondsLeft);  // "知道了(%ds)", or "知道了" at 0

  // A new controller with its window built (hidden).
  static std::unique_ptr<HXSensitiveWordsPromptWC> loadWindow();
  ~HXSensitiveWordsPromptWC();

  // Shows the warning modally over `parent`'s screen and returns when it closes. While a warning
  // is up a second call returns at once and leaves the running one as it is.
  void promptFrom(QWidget* parent);
  // When the warning is up, acts as a click on OK (also during the count-down); else nothing.
  void closePrompt();

  bool prompt() const { return prompt_; }
  QWidget* window() const { return window_.get(); }
  HXHighLightButton* okBtn() const { return okBtn_; }
  QLabel* messageLabel() const { return messageLabel_; }
  bool isModalRunning() const { return modal_ != nullptr; }

 private:
  HXSensitiveWordsPromptWC();
  void windowDidLoad();
  void okAction();
  void _updateOkBtn();
  void windowWillClose();

  std::unique_ptr<QWidget> window_;
  HXHighLightButton* okBtn_ = nullptr;
  QLabel* messageLabel_ = nullptr;
  bool prompt_ = false;
  int count_ = 0;
  // Runs in the default and the modal modes, so it counts down while the warning runs modally.
  halvex::platform::TimerSource timer_;
  halvex::platform::ModalRun* modal_ = nullptr;
};
