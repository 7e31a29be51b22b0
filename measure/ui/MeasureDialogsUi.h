#pragma once
// The measurement tools' modal dialogs over a parent window.
#include "measure/MeasureToolPorts.h"

namespace plat {
class Dialog;
class WindowBase;
}

class MeasureDialogsUi : public MeasureDialogs {
 public:
  explicit MeasureDialogsUi(plat::WindowBase* parent) : parent_(parent) {}
  bool EditMeasureInfo(std::wstring& name, std::wstring& remark) override;
  bool AskNoteText(std::wstring& text) override;
  void CancelOpen() override;

 private:
  /// Runs the dialog modally while it is the open one.
  int Run(plat::Dialog& dialog);

  plat::WindowBase* parent_;
  plat::Dialog* open_ = nullptr;
};
