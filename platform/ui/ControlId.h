#pragma once
// Control ids on Qt widgets, as dialog items carry them on Windows: every control
// a window looks up by number carries its id.
class QWidget;

namespace plat {

/// Gives a widget its control id (0 removes it).
void SetControlId(QWidget* widget, int controlId);
/// The widget's control id, or 0 when it has none.
int ControlId(const QWidget* widget);
/// The nearest widget below root with that id (level by level, each level in
/// creation order), or null. The root itself is not considered.
QWidget* FindControl(const QWidget* root, int controlId);

}  // namespace plat
