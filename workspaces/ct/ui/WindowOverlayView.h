#pragma once
// A view window as the nerve and implant overlays reach it.
#include "panorama/PanViewPorts.h"
#include "views/ui/vtkMFCWindowZE.h"

inline OverlayView OverlayViewOfWindow(vtkMFCWindowZE& window) {
  OverlayView view;
  view.viewId = window.GetViewId();
  view.cell = -1;
  view.renderer = window.GetRenderer();
  view.interactor = window.GetInteractor();
  view.lineActors = window.GetLineActors();
  view.widgets = window.GetWidgets();
  view.handleWidgets = window.GetHandleWidgets();
  return view;
}
