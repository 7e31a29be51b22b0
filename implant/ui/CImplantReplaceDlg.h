#pragma once
// The replace dialog (199): the planted implants in a grid; Replace gives the chosen one the
// implant chosen in the library dialog (its row and its surface). Run modally from there.
#include "platform/ui/Dialog.h"

class CImplantLibDlg;
class IMainWindow;
namespace zect::zdg {
class CZeDataGrid;
}

class CImplantReplaceDlg : public plat::Dialog {
 public:
  static constexpr UINT IDD = 199;
  static constexpr int kGridId = 5678, kGroupId = 4095;

  /// library: the library dialog whose chosen row and surface a replacement takes.
  explicit CImplantReplaceDlg(CImplantLibDlg* library);
  ~CImplantReplaceDlg() override;

  /// Link to the main window (its implant manager and list); set before the dialog runs.
  IMainWindow* MainWindow = nullptr;

  /// The implant index the focus row shows, or -1.
  int GetChosenIndex() const;
  zect::zdg::CZeDataGrid* GetGrid() const { return Grid; }
  int GetPlantedCount() const { return PlantedCount; }

 protected:
  void OnInitDialog() override;
  /// Replace.
  void OnOK() override;

 private:
  void FillRow(int row, int index);
  LRESULT OnGridNotify(WPARAM wParam, LPARAM lParam);

  CImplantLibDlg* Library;
  zect::zdg::CZeDataGrid* Grid = nullptr;  // owned by its Qt parent, this dialog
  int PlantedCount = 0;
};
