#pragma once
// The CT page's views as the nerve manager reaches them through the main window, for tests
// and benchmarks that give a page a nerve manager of their own.
#include "basics/AppGlobals.h"
#include "panorama/PanViewPorts.h"
#include "workspaces/ct/ui/C3DDialog.h"

struct PageNerveViews : NerveViewHost {
  C3DDialog* page = nullptr;
  void AddTo3DView(vtkProp*) override {}
  void RemoveFrom3DView(vtkProp*) override {}
  void ClearWidgets(int viewId) override { page->ClearViewWidgets(viewId); }
  void ClearCrossSectionNerves() override { page->ClearCrossSectionNerves(); }
  OverlayViewSource* OverlayViews() override { return page; }
  int CurrentToolValue() const override { return CurrentTool.load(); }
};
