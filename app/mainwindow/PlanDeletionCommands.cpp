// Buttons 1053 and 1069: the selected implant or nerve taken out of the plan after a question.
#include <QString>

#include <string>

#include "app/mainwindow/CTolvaneDlg.h"
#include "app/mainwindow/MainCommands.h"
#include "app/mainwindow/ToolPanel.h"
#include "basics/LanguageText.h"
#include "basics/StudyInfo.h"
#include "basics/ui/LanguageMessageBox.h"
#include "implant/ImplantManager.h"
#include "panorama/NerveManager.h"
#include "platform/core/MessageBus.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/MessageBox.h"

namespace {

/// The question of key with its number (counted from 1, as the views and lists show it) put
/// in; true for Yes.
bool AskToDelete(HWND owner, const wchar_t* key, int index) {
  const QString text = QString::fromStdWString(LoadLangString(key))
                           .replace(QStringLiteral("%d"), QString::number(index + 1));
  return LanguageMessageBox(owner, text.toStdWString(), std::wstring(),
                            MB_YESNO | MB_ICONQUESTION) == IDYES;
}

/// The implant the command acts on: on CT the one whose handles show; a 2D image has no 3D
/// handles, there it is the one planted or dragged last.
int ImplantToDelete(const ImplantManager& implants) {
  if (StudyInfo.DataKind == kDataKindCT) return implants.HandledIndex();
  const int index = implants.SelectedIndex;
  return index >= 0 && index < implants.ListLength() ? index : -1;
}

}  // namespace

void MainCommands::DeleteImplant() {
  CTolvaneDlg& window = panel_.Window();
  ImplantManager* implants = window.GetImplantManager();
  if (!implants) return;
  const int index = ImplantToDelete(*implants);
  if (index < 0) {
    plat::MessageBox(window.GetSafeHwnd(), LoadLangString(L"ID_MSG_SELECT_PLANTED_IMPLANT"),
                     std::wstring(), MB_OK);
    return;
  }
  if (!AskToDelete(window.GetSafeHwnd(), L"ID_MSG_DELETE_PLANTED_IMPLANT", index)) return;
  // What was asked about is what goes: nothing when the selection changed meanwhile.
  if (ImplantToDelete(*implants) == index) implants->RemoveImplant(index);
}

void MainCommands::DeleteNerve() {
  CTolvaneDlg& window = panel_.Window();
  NerveManager* nerves = window.GetNerveManager();
  if (!nerves) return;
  const int index = nerves->currentIndex;
  if (index < 0 || index >= nerves->nerveCount) {
    plat::MessageBox(window.GetSafeHwnd(), LoadLangString(L"ID_MSG_SELECT_NERVE"), std::wstring(),
                     MB_OK);
    return;
  }
  if (!AskToDelete(window.GetSafeHwnd(), L"ID_MSG_DELETE_NERVE", index)) return;
  if (nerves->currentIndex != index || !nerves->RemoveNerve(index)) return;
  // Every view redraws its cuts; the drawing tool's handles come back, the nerve's do not.
  plat::PostMessage(window.GetSafeHwnd(), UM_NERVES_CHANGED, 0, 0);
  plat::PostMessage(window.GetSafeHwnd(), UM_NERVE_HANDLES_CHANGED, 0, 0);
  PostRenderAll();
}
