#pragma once
// The new name of a surface object (dialog 236): OK with an empty name says so and stays.
#include <functional>
#include <string>

#include "platform/ui/Dialog.h"

class QLineEdit;

class CSTLRenameDlg : public plat::Dialog {
 public:
  static constexpr UINT IDD = 236;
  static constexpr int kNameId = 1365;

  explicit CSTLRenameDlg(plat::WindowBase* parent,
                         std::function<void(const std::wstring&)> message = {});

  std::wstring Name() const;

 protected:
  void OnOK() override;

 private:
  QLineEdit* name_;
  std::function<void(const std::wstring&)> message_;
};
