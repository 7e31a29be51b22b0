/*
 * Keeps two marks, picked and holding a value, and recolours the edit after each change of either.
 * A left press sets the picked mark and tells the parent; the mark stays until SetPicked clears
 * it.
 */
#include "basics/ui/CZeAlignEdit.h"

#include <QCloseEvent>
#include <QMouseEvent>

#include "platform/core/PrivateMessages.h"
#include "platform/ui/CXColourPicker.h"
#include "platform/ui/DeliverMessage.h"

CZeAlignEdit::CZeAlignEdit(plat::WindowBase* parent, int controlId)
    : QLineEdit(parent ? parent->GetWidget() : nullptr), plat::WindowBase(this, parent, controlId) {
  ApplyBackground();
}

void CZeAlignEdit::SetPicked(bool picked) {
  picked_ = picked;
  ApplyBackground();
}

void CZeAlignEdit::SetHasValue(bool hasValue) {
  hasValue_ = hasValue;
  ApplyBackground();
}

void CZeAlignEdit::ApplyBackground() {
  // Starts from the palette in use, so the other colours stay as they are.
  QPalette colours = palette();
  colours.setColor(QPalette::Base, plat::ColorFromColorref(BackgroundColour()));
  setPalette(colours);
  update();
}

void CZeAlignEdit::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    picked_ = true;
    ApplyBackground();
    // Painted before the message goes out, so the green shows however long its handling takes.
    repaint();
    if (plat::WindowBase* parent = GetParentWindow())
      plat::DeliverMessage(parent->GetSafeHwnd(), UM_ALIGN_EDIT_CLICK,
                           static_cast<WPARAM>(GetDlgCtrlID()), 0);
  }
  // Then the edit's own handling: focus and caret.
  QLineEdit::mousePressEvent(event);
}
