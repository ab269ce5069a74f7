#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

#include "kit/webfail/web_load_state_machine.h"

class HXActivityIndicator;
class HXHighLightButton;
class QLabel;

// A white overlay for an area whose content is loaded from elsewhere: a spinner in its middle
// while loading; an error icon, a main and a detail text and a refresh button once loading has
// failed. The owner tells it when loading starts and stops; a refresh press hands the stored
// address and extra value back through `callback`.
//
// Threads: the widget and its state belong to the main thread. The state operations may be called
// from any thread: on the main thread they act at once, in call order; from another thread they
// are posted to the main thread. The latest call wins (see WebLoadStateMachine).
class HXWebLoadFailView : public QWidget {
 public:
  using Callback = std::function<void(const QString& stringURL, const QVariant& extra)>;

  explicit HXWebLoadFailView(QWidget* parent = nullptr);
  ~HXWebLoadFailView() override;

  // A new view, not placed anywhere (the caller owns it).
  static HXWebLoadFailView* loadView();
  // A new view added to `superview` and kept covering it as it resizes.
  static HXWebLoadFailView* loadViewIn(QWidget* superview);
  // Adds this view to `superview`, covering it from now on.
  void addTo(QWidget* superview);

  void startLoading();
  // Leaves the loading state 100 ms later: failed shows the failure content, else the view hides.
  void stopLoading(bool failed);
  void hideView();
  // Shows the view while loading or failed, hides it when idle.
  void showView();
  // While loading, restarts the spinner's turn.
  void updateAnimation();

  bool autoLoading() const { return autoLoading_; }
  void setAutoLoading(bool on) { autoLoading_ = on; }
  const Callback& callback() const { return callback_; }
  void setCallback(Callback callback) { callback_ = std::move(callback); }
  QString stringURL() const { return stringURL_; }
  void setStringURL(const QString& url) { stringURL_ = url; }
  QVariant extra() const { return extra_; }
  void setExtra(const QVariant& extra) { extra_ = extra; }

  HXWebLoadState state() const { return states_->state(); }

  // The refresh button's action.
  void _refreshAction();

  // The parts, for owners and tests.
  HXActivityIndicator* indicator() const { return indicator_; }
  QWidget* centerView() const { return centerView_; }
  QLabel* mainLabel() const { return mainLabel_; }
  QLabel* detailLabel() const { return detailLabel_; }
  HXHighLightButton* refreshButton() const { return refreshBtn_; }

  // The failure column's height: icon 72, 20, main text 20, 4, detail 17, 20, button 32.
  static constexpr int kColumnHeight = 185;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layoutParts();

  QLabel* iconImageView_ = nullptr;
  QLabel* mainLabel_ = nullptr;
  QLabel* detailLabel_ = nullptr;
  HXHighLightButton* refreshBtn_ = nullptr;
  QWidget* centerView_ = nullptr;
  HXActivityIndicator* indicator_ = nullptr;
  std::unique_ptr<halvex::kit::WebLoadStateMachine> states_;
  bool autoLoading_ = true;
  Callback callback_;
  QString stringURL_;
  QVariant extra_;
};
