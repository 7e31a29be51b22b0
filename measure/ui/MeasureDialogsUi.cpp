/*
 * Runs the modal dialogs and keeps the innermost one in open_, so that CancelOpen can end it while
 * Run is still waiting; the caller's strings are written only after OK.
 */
#include "measure/ui/MeasureDialogsUi.h"

#include "measure/ui/CMeasureInfoDlg.h"
#include "measure/ui/CNoteTextDlg.h"

#include <utility>

int MeasureDialogsUi::Run(plat::Dialog& dialog) {
  plat::Dialog* outer = std::exchange(open_, &dialog);
  const int result = dialog.DoModal();
  // Restored before the caller's local dialog is destroyed, so open_ does not keep a dangling
  // pointer.
  open_ = outer;
  return result;
}

void MeasureDialogsUi::CancelOpen() {
  if (open_) open_->EndDialog(IDCANCEL);
}

bool MeasureDialogsUi::EditMeasureInfo(std::wstring& name, std::wstring& remark) {
  CMeasureInfoDlg dialog(parent_);
  dialog.name = name;
  dialog.remark = remark;
  if (Run(dialog) != IDOK) return false;
  name = dialog.name;
  remark = dialog.remark;
  return true;
}

bool MeasureDialogsUi::AskNoteText(std::wstring& text) {
  CNoteTextDlg dialog(parent_);
  if (Run(dialog) != IDOK) return false;
  text = dialog.text;
  return true;
}
