#pragma once
// The quit question (dialog 252): save and quit, quit without saving, or stay.
#include "platform/ui/Dialog.h"

/// Answers of the quit dialog.
constexpr int kQuitSave = 6;     ///< button 1: save and quit
constexpr int kQuitDiscard = 7;  ///< button 7: quit without saving
constexpr int kQuitStay = -1;    ///< button 2, Escape, the close box

class CCQuitDlg : public plat::Dialog {
 public:
  static constexpr UINT IDD = 252;
  static constexpr int kDiscardButton = 7;
  explicit CCQuitDlg(plat::WindowBase* parent);

  /// The answer after DoModal (which gives IDOK whatever the answer): kQuitSave,
  /// kQuitDiscard or kQuitStay.
  int GetAnswer() const { return answer_; }

 protected:
  /// Texts one by one from the language file (the dialog keys of 252 are not used).
  void OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  int answer_ = kQuitStay;
};
