#include "platform/ui/ControlId.h"

#include <QVariant>
#include <QWidget>

namespace plat {

namespace {
constexpr char kControlIdProperty[] = "tolvaneControlId";
}

void SetControlId(QWidget* widget, int controlId) {
  if (!widget) return;
  widget->setProperty(kControlIdProperty, controlId == 0 ? QVariant() : QVariant(controlId));
}

int ControlId(const QWidget* widget) {
  return widget ? widget->property(kControlIdProperty).toInt() : 0;
}

QWidget* FindControl(const QWidget* root, int controlId) {
  if (!root || controlId == 0) return nullptr;
  for (QObject* child : root->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget) continue;
    if (ControlId(widget) == controlId) return widget;
    // Pop-up windows that belong to the window (menus, tool windows) are not its items.
    if (widget->isWindow()) continue;
    if (QWidget* found = FindControl(widget, controlId)) return found;
  }
  return nullptr;
}

}  // namespace plat
