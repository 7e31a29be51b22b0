/*
 * Shows Windows-style message boxes with QMessageBox. The type word is split into button set, icon
 * and default button; the overloads meet in one that runs the box on the UI thread and takes the
 * answer back through a local variable. The box is executed again until a listed button is clicked
 * or the application quits, which gives 0.
 */
#include "platform/ui/MessageBox.h"

#include "platform/ui/UiThread.h"
#include "platform/ui/WindowBase.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <utility>
#include <vector>

namespace plat {

namespace {

using ButtonList = std::vector<std::pair<QMessageBox::StandardButton, int>>;

// The order is the one MB_DEFBUTTON2 and MB_DEFBUTTON3 count in: MB_YESNOCANCEL with MB_DEFBUTTON2
// takes index 1, No. An unlisted value gets a lone OK.
ButtonList ButtonsOf(UINT type) {
  switch (type & 0x0F) {
    case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
      return {{QMessageBox::Abort, IDABORT},
              {QMessageBox::Retry, IDRETRY},
              {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
      return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL: return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default: return {{QMessageBox::Ok, IDOK}};
  }
}

QMessageBox::Icon IconOf(UINT type) {
  // Button set and icon occupy separate hex digits: 0x34 gives MB_ICONWARNING here and MB_YESNO in
  // ButtonsOf.
  switch (type & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

int RunBox(HWND owner, const QString& text, const QString& caption, UINT type,
           const std::vector<MessageBoxButtonText>& buttonTexts) {
  // An owner that is gone, or is no WindowBase, gives null here and leaves the box without a
  // parent.
  auto* ownerWindow = dynamic_cast<WindowBase*>(LookupTarget(owner));
  QMessageBox box(IconOf(type), caption, text, QMessageBox::NoButton,
                  ownerWindow ? ownerWindow->GetWidget() : nullptr);
  const ButtonList buttons = ButtonsOf(type);
  QAbstractButton* escapeButton = nullptr;
  for (const auto& [standard, result] : buttons) {
    QAbstractButton* button = box.addButton(standard);
    if (result == IDCANCEL || buttons.size() == 1) escapeButton = button;
    // Only the label changes; the answer still follows from the standard button.
    for (const MessageBoxButtonText& named : buttonTexts)
      if (named.answer == result && !named.text.empty())
        button->setText(QString::fromStdWString(named.text));
  }
  // Without a Cancel button Windows ignores Escape; an escape button that is never
  // shown keeps Qt from picking No or Abort instead.
  QAbstractButton* inertEscape = nullptr;
  if (!escapeButton) {
    inertEscape = box.addButton(QString(), QMessageBox::RejectRole);
    inertEscape->hide();
  }
  const size_t defaultIndex = (type & MB_DEFBUTTON3) ? 2 : (type & MB_DEFBUTTON2) ? 1 : 0;
  // MB_YESNO with MB_DEFBUTTON3 asks for index 2 of two buttons, so no default is set and the
  // choice stays with Qt.
  if (defaultIndex < buttons.size()) box.setDefaultButton(buttons[defaultIndex].first);
  box.setEscapeButton(escapeButton ? escapeButton : inertEscape);
  for (;;) {
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // The inert escape button is not in this list, so a click on it falls through to the checks
    // below.
    for (const auto& [standard, result] : buttons) {
      if (clicked == box.button(standard)) return result;
    }
    // The application is quitting: its modal loops end at once and for good, so
    // the box gives up without an answer.
    if (box.isVisible()) return 0;
    // Escape or the close box on a box without Cancel: ask again, as the box
    // would have stayed open on Windows.
  }
}

}  // namespace

int MessageBox(HWND owner, const QString& text, const QString& caption, UINT type) {
  return MessageBox(owner, text, caption, type, {});
}

int MessageBox(HWND owner, const QString& text, const QString& caption, UINT type,
               const std::vector<MessageBoxButtonText>& buttonTexts) {
  int answer = 0;
  // The lambda holds references to this frame, so RunOnUiThread must not return before the work
  // has ended.
  const bool ran =
      RunOnUiThread([&] { answer = RunBox(owner, text, caption, type, buttonTexts); });
  return ran ? answer : 0;
}

int MessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
  return MessageBox(owner, QString::fromStdWString(text), QString::fromStdWString(caption), type);
}

}  // namespace plat
