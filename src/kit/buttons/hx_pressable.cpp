#include "kit/buttons/hx_pressable.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

class PressableAccessible : public QAccessibleWidget {
 public:
  explicit PressableAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {
    if (widget->metaObject()->indexOfSignal("clicked()") >= 0)
      addControllingSignal(QStringLiteral("clicked()"));
  }

  QStringList actionNames() const override {
    return widget()->isEnabled() ? QStringList{pressAction()} : QStringList{};
  }

  void doAction(const QString& name) override {
    if (name != pressAction() || !widget()->isEnabled()) return;
    if (auto* pressable = dynamic_cast<HXPressable*>(widget())) pressable->accessibilityPress();
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      const QString name = QAccessibleWidget::text(t);
      if (!name.isEmpty()) return name;
      return widget()->property("text").toString();
    }
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* pressableFactory(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget && dynamic_cast<HXPressable*>(widget)) return new PressableAccessible(widget);
  return nullptr;
}

}  // namespace

void HXPressable::installAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(pressableFactory);
    return true;
  }();
  (void)installed;
}
