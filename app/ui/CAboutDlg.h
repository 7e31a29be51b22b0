#pragma once
// The About box (dialog 100): its texts come from the language file.
#include "platform/ui/Dialog.h"

class CAboutDlg : public plat::Dialog {
 public:
  static constexpr UINT IDD = 100;
  explicit CAboutDlg(plat::WindowBase* parent = nullptr);

 protected:
  /// The dialog keys first, then the About keys one by one (these win).
  void OnInitDialog() override;
};
