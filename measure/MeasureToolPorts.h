#pragma once
// What the measurement tool manager needs around it: the click that starts a tool, the two
// modal dialogs, and the main window's answers. The main window and tests supply them.
#include <string>

#include "ports/CtViewImage.h"

class vtkMatrix4x4;
class vtkImageData;
class vtkObject;
class vtkPolyData;
class vtkRenderWindowInteractor;
class vtkRenderer;

/// A tool's first click, as the view window reported it.
struct MeasureClick {
  vtkRenderWindowInteractor* interactor = nullptr;
  vtkRenderer* renderer = nullptr;  ///< the view's renderer; null: the one under the click
  int display[2] = {0, 0};          ///< VTK display position (origin bottom left)
  int clientWidth = 0;              ///< the view window's client size, pixels
  int clientHeight = 0;
  int viewId = 0;          ///< the view (3083 for a cross-section cell)
  int sectionIndex = -1;   ///< cross-section number; -1 in view windows
  int sectionValue = -1;   ///< curve index of the cell or panoramic view; -1 elsewhere
  /// The view's reslice axes at the click (slice and pan slice views), owned by the view's
  /// pick record and overwritten by its next click; null elsewhere.
  vtkMatrix4x4* viewMatrix = nullptr;
  /// True from a slice, panoramic or X-ray view window, false from a cross-section cell.
  bool viewWindow = true;
};

/// The modal dialogs of the tools; tests fake them.
class MeasureDialogs {
 public:
  virtual ~MeasureDialogs() = default;
  /// The measurement info dialog over name and remark; true on OK (texts updated).
  virtual bool EditMeasureInfo(std::wstring& name, std::wstring& remark) = 0;
  /// The note text dialog; true on OK with the text typed.
  virtual bool AskNoteText(std::wstring& text) = 0;
  /// Ends the dialog that is open, as Cancel would (its call returns false once the nested
  /// loop it runs comes back); nothing when none is open.
  virtual void CancelOpen() {}
};

/// A view window's interactor and the renderer its measurements belong in.
struct MeasureView {
  vtkRenderWindowInteractor* interactor = nullptr;
  vtkRenderer* renderer = nullptr;  ///< null: the one the interactor finds
};

/// The main window as the manager reaches it.
class MeasureOwner {
 public:
  virtual ~MeasureOwner() = default;
  /// Releases the pressed measurement tool buttons.
  virtual void ResetMeasureButtons() {}
  /// Asks every view to render (posted).
  virtual void RenderAllViews() {}
  /// The list of measurements changed by a completion: an open list dialog refills.
  virtual void MeasurementCompleted() {}
  /// The list changed otherwise (undo, redo, a deletion, a project load): an open list
  /// dialog refills, so that its rows stay the list's.
  virtual void MeasurementsChanged() {}
  /// The 3D view's interactor; null before the CT page has made its views.
  virtual vtkRenderWindowInteractor* View3DInteractor() { return nullptr; }
  /// A measurement switched on again belongs on its view's current slice only.
  virtual void ReprojectView(int viewId) {}
  /// The view a stored measurement of viewId goes back into (3083: the first cross-section
  /// cell); no interactor for a view that does not exist.
  virtual MeasureView GetViewRenderer(int viewId) { return {}; }
  /// An area tool ended an interaction (region analysis).
  virtual void AreaChanged(vtkObject* widget) {}

  // The histogram tool
  /// The view of the region search drawing with this renderer or interactor; empty for none.
  virtual CtViewImage RegionViewOfRenderer(vtkRenderer* renderer) { return {}; }
  virtual CtViewImage RegionViewOfInteractor(vtkRenderWindowInteractor* interactor) { return {}; }
  /// A finished histogram curve: the histogram window (made on first use) samples image at
  /// the curve's points, shows itself and redraws; false when it could not be made.
  virtual bool ShowHistogram(vtkPolyData* curve, vtkImageData* image) { return false; }
  /// The curve moved: an open window samples again (shown again if hidden); none: nothing.
  virtual void UpdateHistogram(vtkPolyData* curve, vtkImageData* image) {}
  /// The histogram window goes, if there is one.
  virtual void CloseHistogramWindow() {}
};
