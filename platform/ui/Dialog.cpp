/*
 * Runs a dialog modally or modeless and turns Enter, Escape, WM_CLOSE and Qt's accept and reject
 * into IDOK, IDCANCEL or default button commands. These go through WindowProc, so that OnCommand
 * can pass them to OnOK and OnCancel, which by default call EndDialog.
 */
#include "platform/ui/Dialog.h"

#include <QKeyEvent>
#include <QPushButton>

#include "platform/ui/ControlId.h"

namespace plat {

Dialog::Dialog(UINT idd, WindowBase* parent)
    : QDialog(parent ? parent->GetWidget() : nullptr), WindowBase(this, parent, 0), idd_(idd) {}

Dialog::~Dialog() = default;

int Dialog::DoModal() {
  if (modalRunning_) return -1;
  endedDuringInit_.reset();
  initialising_ = true;
  OnInitDialog();
  initialising_ = false;
  // An optional, because any int, 0 included, is a valid result.
  if (endedDuringInit_) return *endedDuringInit_;
  modalRunning_ = true;
  const int result = exec();
  modalRunning_ = false;
  return result;
}

bool Dialog::Create() {
  if (created_ || modalRunning_) return false;
  // Set before OnInitDialog, so a Create called from inside it returns false.
  created_ = true;
  setModal(false);
  initialising_ = true;
  OnInitDialog();
  initialising_ = false;
  return true;
}

// During OnInitDialog the result is only recorded, as exec() has not started. Later it calls
// done() directly, since accept() and reject() would send the command again.
void Dialog::EndDialog(int result) {
  lastResult_ = result;
  if (initialising_) {
    endedDuringInit_ = result;
    return;
  }
  // done() ends exec() with this value, whatever it is (Qt passes any int through).
  QDialog::done(result);
}

bool Dialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A command map entry for IDOK or IDCANCEL that handles the command keeps OnOK or OnCancel from
  // running.
  if (WindowBase::OnCommand(wParam, lParam)) return true;
  switch (LOWORD(wParam)) {
    case IDOK: OnOK(); return true;
    case IDCANCEL: OnCancel(); return true;
    default: return false;
  }
}

LRESULT Dialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    return WindowProc(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  }
  return WindowBase::DefWindowProc(message, wParam, lParam);
}

void Dialog::keyPressEvent(QKeyEvent* event) {
  // The keypad's Enter carries KeypadModifier, which must not make it count as a modified key.
  const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (modifiers == Qt::NoModifier) {
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter: {
        event->accept();
        const int command = DefaultCommand();
        if (command != 0) WindowProc(WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
        return;
      }
      case Qt::Key_Escape:
        event->accept();
        WindowProc(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
      default: break;
    }
  }
  QDialog::keyPressEvent(event);
}

int Dialog::DefaultCommand() const {
  for (const QPushButton* button : findChildren<QPushButton*>()) {
    // Qt keeps one default button per dialog; a focused push button takes the part, as on
    // Windows. Buttons of windows inside the dialog are theirs.
    if (!button->isDefault() || button->window() != this) continue;
    const int id = ControlId(button);
    // A default button without an id has no command to send, so the search goes on.
    if (id == 0) continue;
    return button->isEnabled() ? id : 0;  // a greyed default button takes no Return
  }
  return IDOK;
}

void Dialog::closeEvent(QCloseEvent* event) { RouteCloseEvent(event); }

void Dialog::accept() { WindowProc(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

void Dialog::reject() { WindowProc(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

}  // namespace plat
