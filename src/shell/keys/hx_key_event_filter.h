#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <optional>

class QWidget;

namespace halvex::shell {

// The Qt key of an original virtual key code, where the hold monitor knows it (the space bar).
std::optional<int> qtKeyForOriginalKeyCode(std::uint16_t keyCode);

// A text-entry widget that would take typing: focusable, shown, with a size, and editable text.
bool isTextEntryWidget(const QWidget* widget);

// Application-wide filter of key presses and releases (main thread). While a text-entry widget has
// the focus of the event's window, it raises the monitor's hold-back flag and lets every key
// through, so the key types there; otherwise it clears the flag and swallows the watched key's
// presses and releases (auto-repeats too), so holding it to talk triggers nothing in our windows.
class HXKeyEventFilter final : public QObject {
 public:
  HXKeyEventFilter(std::optional<int> watchedQtKey, std::atomic<bool>& stopMoniror);

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override;

 private:
  std::optional<int> watchedQtKey_;
  std::atomic<bool>& stopMoniror_;  // written here (main thread), read by the polling loops
};

}  // namespace halvex::shell
