#pragma once
// The layout chooser (dialog 216): a popup at the pane's layout button with the 11 x 4 grid and
// an "X" button. DoModal gives 0 after a click on the grid, IDOK after "X", IDCANCEL on Escape.
#include "platform/ui/Dialog.h"

class CLayoutBtn;

class CLayoutDlg : public plat::Dialog {
 public:
  static constexpr UINT IDD = 216;
  static constexpr int kGridButton = 1374;

  explicit CLayoutDlg(plat::WindowBase* parent = nullptr);
  /// Screen position of the dialog's top-left corner.
  void SetAnchor(int x, int y);
  CLayoutBtn* GetGrid() const { return grid_; }
  int GetRight() const { return right_; }
  int GetBottom() const { return bottom_; }

  /// The counts to apply after DoModal returned result: true only for a click on the grid (0)
  /// that chose a cell, so Escape, "X" and the leftover pixels change nothing.
  bool GetChoice(int result, int& columns, int& rows) const;

 protected:
  void OnInitDialog() override;

 private:
  CLayoutBtn* grid_;
  int anchorX_ = 0;
  int anchorY_ = 0;
  int right_ = 0;
  int bottom_ = 0;
};
