#pragma once
// The one text of a control, whatever its Qt class: a window's caption, a label's
// or button's text, an edit's content, a group box's title.
class QString;
class QWidget;

namespace plat {

/// Sets the control's text; for a top-level window its title.
void SetControlText(QWidget* widget, const QString& text);
/// The control's text (empty for kinds without one).
QString ControlText(const QWidget* widget);

}  // namespace plat
