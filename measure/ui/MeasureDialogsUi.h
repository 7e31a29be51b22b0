#pragma once
// The measurement tools' modal dialogs over a parent window.
#include "measure/MeasureToolPorts.h"

namespace plat {
class WindowBase;
}

class MeasureDialogsUi : public MeasureDialogs {
 public:
  explicit MeasureDialogsUi(plat::WindowBase* parent) : parent_(parent) {}
  bool EditMeasureInfo(std::wstring& name, std::wstring& remark) override;
  bool AskNoteText(std::wstring& text) override;

 private:
  plat::WindowBase* parent_;
};
