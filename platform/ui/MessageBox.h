#pragma once
// Message boxes callable from any thread: the box runs on the UI thread and the
// calling thread waits for the answer.
#include "platform/core/WinTypes.h"

#include <string>
#include <vector>

class QString;

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;

namespace plat {

/// Shows a modal message box over owner (a window handle; 0 or a dead handle:
/// no owner) and returns the button pressed: IDOK, IDCANCEL, IDABORT, IDRETRY,
/// IDIGNORE, IDYES or IDNO. Escape and the close box answer IDCANCEL where the
/// box has a Cancel button, IDOK for a lone OK button, and are inert otherwise.
/// Returns 0 when there is no QApplication or the application quits while the
/// box is open.
int MessageBox(HWND owner, const QString& text, const QString& caption, UINT type = MB_OK);
int MessageBox(HWND owner, const std::wstring& text, const std::wstring& caption,
               UINT type = MB_OK);

/// The answer a button of a message box gives (IDOK .. IDNO), and the text it shows.
struct MessageBoxButtonText {
  int answer;
  std::wstring text;
};
/// The same with the texts of some buttons given (the program's language); a button not
/// named, or named with an empty text, shows the platform's own.
int MessageBox(HWND owner, const QString& text, const QString& caption, UINT type,
               const std::vector<MessageBoxButtonText>& buttonTexts);

}  // namespace plat
