#pragma once
// What the implant manager reaches through the main window: the 3D view through its control,
// the window's own messages and boxes, the planted-implant list and the implant library's grid.
#include "implant/ImplantViewHost.h"

class CTolvaneDlg;

class MainWindowImplantViews final : public ImplantViewHost {
 public:
  explicit MainWindowImplantViews(CTolvaneDlg& window) : window_(window) {}

  /// Null while the 3D view control, its renderer or its window is missing.
  vtkRenderWindowInteractor* Interactor3D() override;
  vtkRenderer* Renderer3D() override;
  void Render3D() override;
  void PostImplantsChanged() override;
  void ShowCollisionWarning() override;
  void RefreshImplantList() override;
  std::optional<zect::zil::ImplantRecord> GridSelectedImplant() override;
  OverlayViewSource* OverlayViews() override;
  void PostToCtPage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CTolvaneDlg& window_;
};
