#pragma once
// What the implant manager reaches outside itself: the 3D view, the main window's messages and
// boxes, the planted-implant list and the implant library dialog's grid. The main window
// implements it; tests plug in a recording one.
#include <optional>

#include "implant/ImplantLibRecords.h"
#include "platform/core/WinTypes.h"

class OverlayViewSource;
class vtkRenderWindowInteractor;
class vtkRenderer;

class ImplantViewHost {
 public:
  virtual ~ImplantViewHost() = default;
  /// The interactor and renderer of the 3D view (view 3051); null while it does not exist.
  virtual vtkRenderWindowInteractor* Interactor3D() = 0;
  virtual vtkRenderer* Renderer3D() = 0;
  virtual void Render3D() = 0;
  /// UM_IMPLANTS_CHANGED (0, 0) posted to the main window.
  virtual void PostImplantsChanged() = 0;
  /// The OK box with the language text "ID_MESSAGE_IMPLANT_COLLISION".
  virtual void ShowCollisionWarning() = 0;
  /// Refills the planted-implant list dialog.
  virtual void RefreshImplantList() = 0;
  /// The row selected in the implant library dialog's grid; none when nothing is selected.
  virtual std::optional<zect::zil::ImplantRecord> GridSelectedImplant() = 0;
  /// The CT page's 2D views; null while there is none.
  virtual OverlayViewSource* OverlayViews() { return nullptr; }
  /// Posts a message to the CT page (the parent of its views).
  virtual void PostToCtPage(UINT message, WPARAM wParam, LPARAM lParam) {}
};
