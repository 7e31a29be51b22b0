#include "measure/ui/MeasureDialogsUi.h"

#include "measure/ui/CMeasureInfoDlg.h"
#include "measure/ui/CNoteTextDlg.h"

bool MeasureDialogsUi::EditMeasureInfo(std::wstring& name, std::wstring& remark) {
  CMeasureInfoDlg dialog(parent_);
  dialog.name = name;
  dialog.remark = remark;
  if (dialog.DoModal() != IDOK) return false;
  name = dialog.name;
  remark = dialog.remark;
  return true;
}

bool MeasureDialogsUi::AskNoteText(std::wstring& text) {
  CNoteTextDlg dialog(parent_);
  if (dialog.DoModal() != IDOK) return false;
  text = dialog.text;
  return true;
}
