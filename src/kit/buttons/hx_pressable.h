#pragma once

class QWidget;

// A control that assistive technology can press. The control decides whether the press acts, by
// the same rules as a click, so a control disabled by its own flag acts by no path.
class HXPressable {
 public:
  virtual ~HXPressable() = default;
  // Returns whether the press acted.
  virtual bool accessibilityPress() = 0;

 protected:
  // Makes sure assistive technology reaches the kit's controls through this interface rather than
  // Qt's own button interface (which would click around the control's rules). Main thread.
  static void installAccessibility();
};
