#include "platform/ui/ControlId.h"

#include <QVariant>
#include <QWidget>

#include <vector>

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
  // Level by level, so the window's own control wins over a namesake inside one
  // of its child windows (control ids are unique per window, not per tree).
  std::vector<const QWidget*> level{root};
  while (!level.empty()) {
    std::vector<const QWidget*> below;
    for (const QWidget* parent : level) {
      for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget) continue;
        if (ControlId(widget) == controlId) return widget;
        // Pop-up windows that belong to the window (menus, tool windows) are not its items.
        if (!widget->isWindow()) below.push_back(widget);
      }
    }
    level = std::move(below);
  }
  return nullptr;
}

}  // namespace plat
