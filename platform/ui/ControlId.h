#pragma once
// Control ids on Qt widgets, as dialog items carry them on Windows: every control
// a window looks up by number carries its id.
class QWidget;

namespace plat {

/// Gives a widget its control id (0 removes it).
void SetControlId(QWidget* widget, int controlId);
/// The widget's control id, or 0 when it has none.
int ControlId(const QWidget* widget);
/// The first widget below root (depth first, in creation order) with that id,
/// or null. The root itself is not considered.
QWidget* FindControl(const QWidget* root, int controlId);

}  // namespace plat
