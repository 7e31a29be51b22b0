/*
 * Makes labels and buttons as children of the dialog, which deletes them with itself, and converts
 * dialog units to pixels.
 */
#include "basics/ui/DialogControls.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include "platform/ui/ControlId.h"
#include "platform/ui/Dialog.h"

QLabel* AddStatic(QWidget* dialog, int controlId, const QString& text) {
  auto* label = new QLabel(text, dialog);
  plat::SetControlId(label, controlId);
  return label;
}

QPushButton* AddButton(plat::Dialog* dialog, int controlId, const QString& text, bool isDefault) {
  auto* button = new QPushButton(text, dialog);
  button->setDefault(isDefault);
  dialog->BindButton(controlId, button);
  return button;
}

QSize DialogUnitsToPixels(const QWidget* widget, int widthUnits, int heightUnits) {
  const QFontMetrics metrics = widget->fontMetrics();
  // Multiplied before dividing, to lose less: at 6 x 13 pixels a character, 50 x 14 units give 75
  // x 22.
  return {widthUnits * metrics.averageCharWidth() / 4, heightUnits * metrics.height() / 8};
}
