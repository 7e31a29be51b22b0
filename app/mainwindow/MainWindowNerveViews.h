#pragma once
// The views the nerve manager draws into, as the main window reaches them: the 3D view
// through its control, the slice, panoramic and cross-section views through the CT page.
#include "panorama/PanViewPorts.h"

class CTolvaneDlg;

class MainWindowNerveViews final : public NerveViewHost {
 public:
  explicit MainWindowNerveViews(CTolvaneDlg& window) : window_(window) {}

  /// Nothing while the 3D view control or its renderer is missing.
  void AddTo3DView(vtkProp* prop) override;
  void RemoveFrom3DView(vtkProp* prop) override;
  void ClearWidgets(int viewId) override;
  void ClearCrossSectionNerves() override;
  OverlayViewSource* OverlayViews() override;
  void PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) override;
  int CurrentToolValue() const override;

 private:
  CTolvaneDlg& window_;
};
