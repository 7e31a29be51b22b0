#pragma once
// The bone density dialog (202): for one planted implant, the mean grey value inside its
// outline and in a band outside it from the occlusal to the apical end, and around it in a
// ring at its mean radius, each against the density classes.
#include <vtkDoubleArray.h>
#include <vtkSmartPointer.h>

#include "platform/ui/Dialog.h"

class CImplantBoneDensityDisplay;
class IMainWindow;
class QComboBox;
class QListWidget;
class vtkDoubleArray;

class CBoneDensityDlg : public plat::Dialog {
 public:
  static constexpr UINT IDD = 202;
  static constexpr int kListId = 1196, kThicknessId = 1116, kTimerId = 1024;
  static constexpr int kInsideId = 1219, kOutsideId = 1220, kRingId = 1221;

  explicit CBoneDensityDlg(plat::WindowBase* parent = nullptr);
  ~CBoneDensityDlg() override;

  /// Link to the main window: its implant manager and its (centred) volume.
  IMainWindow* MainWindow = nullptr;

  CImplantBoneDensityDisplay* Display(int mode) const { return Displays[mode]; }
  vtkDoubleArray* GetResult() const { return Result; }

  /// Shows the chosen implant's information and its three graphs.
  void OnImplantSelChanged();
  /// Recomputes the two profiles with the chosen band thickness.
  void OnThicknessChanged();
  /// The numbers and the graph of one mode from the result array.
  void ShowStatistics(int mode);

 protected:
  void OnInitDialog() override;
  void OnTimer(UINT timerId) override;
  /// Button 1 and the close box end the dialog with IDOK.
  void OnOK() override;
  void OnCancel() override { OnOK(); }

 private:
  void FillImplantList();
  void ShowImplantInfo(int index);
  int SelectedIndex() const;
  double Thickness() const;
  void Sample(int index, double length, int mode);

  QListWidget* List;
  QComboBox* ThicknessCombo;
  CImplantBoneDensityDisplay* Displays[3];
  vtkSmartPointer<vtkDoubleArray> Result;
};
