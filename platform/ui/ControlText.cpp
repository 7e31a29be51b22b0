/*
 * Reads and writes a widget's text by trying one Qt class after another, with the window title as
 * the last resort. qobject_cast also matches derived classes, so a check box is handled as a
 * button. None of the classes tried derives from another, so their order does not affect the
 * result.
 */
#include "platform/ui/ControlText.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace plat {

void SetControlText(QWidget* widget, const QString& text) {
  if (!widget) return;
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(text);
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(text);
  } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    group->setTitle(text);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
    plain->setPlainText(text);
  } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
    // Plain text on purpose: markup in the string is shown as typed, and ControlText reads the
    // same kind back.
    rich->setPlainText(text);
  } else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->isEditable()) {
    // Only an editable combo box has a text of its own to set; the selection of others is not
    // changed here.
    combo->setEditText(text);
  } else {
    widget->setWindowTitle(text);
  }
}

QString ControlText(const QWidget* widget) {
  if (!widget) return {};
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
  if (auto* group = qobject_cast<const QGroupBox*>(widget)) return group->title();
  if (auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) return plain->toPlainText();
  if (auto* rich = qobject_cast<const QTextEdit*>(widget)) return rich->toPlainText();
  if (auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->currentText();
  return widget->windowTitle();
}

}  // namespace plat
