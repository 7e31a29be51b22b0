/*
 * Creates the controls of the option pages and gives each its id. The page is the Qt parent and
 * deletes them, so callers may keep plain pointers; placing them in a layout is left to the
 * caller.
 */
#include "app/options/PageControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>

#include "platform/ui/ControlId.h"

QSlider* AddSlider(QWidget* page, int controlId, int minPos, int maxPos) {
  auto* slider = new QSlider(Qt::Horizontal, page);
  // Also pulls the value into the range: a slider made for 5 to 70 starts at 5.
  slider->setRange(minPos, maxPos);
  slider->setSingleStep(1);
  plat::SetControlId(slider, controlId);
  return slider;
}

QCheckBox* AddCheck(QWidget* page, int controlId, const QString& text) {
  auto* check = new QCheckBox(text, page);
  plat::SetControlId(check, controlId);
  return check;
}

QComboBox* AddCombo(QWidget* page, int controlId, const QStringList& items, bool editable) {
  auto* combo = new QComboBox(page);
  combo->setEditable(editable);
  // Filling an empty combo selects its first item, so it starts at index 0.
  combo->addItems(items);
  plat::SetControlId(combo, controlId);
  return combo;
}

QLineEdit* AddEdit(QWidget* page, int controlId) {
  auto* edit = new QLineEdit(page);
  plat::SetControlId(edit, controlId);
  return edit;
}

QLineEdit* AddReadOnlyEdit(QWidget* page, int controlId) {
  // Read-only stops typing only; code can still set the text.
  QLineEdit* edit = AddEdit(page, controlId);
  edit->setReadOnly(true);
  return edit;
}
