#pragma once
// The CT page as the main window and the film composers reach it.
#include "ports/CtViewImage.h"
#include "platform/core/WinTypes.h"

class ImplantManager;
class NerveManager;
class OverlayViewSource;
class PanCurveModel;
class PanCurveRecordSink;
class PanCurveRecordSource;
class PositionRecordSink;
class PositionRecordSource;
class vtkImageData;
class vtkMatrix4x4;
class vtkMFCWindowZE;
class vtkPolyData;
class vtkProp;
class vtkRenderer;

/// The CT page as the main window drives it.
class ICtPage {
 public:
  virtual ~ICtPage() = default;
  /// The 3D cursor widget of the page on or off.
  virtual void SetCursorWidgetEnabled(bool enabled) = 0;
  /// Switches the current panoramic curve's widget on when the page shows the panorama
  /// layout and the curve is shown, else off.
  virtual void UpdatePanCurveWidget() = 0;
  /// Makes the 3D view a child of the page's 3D pane, fitted into the client area.
  virtual void Attach3DView() = 0;
  /// Renders the slice, pan base, panoramic and oblique views and the cross-section grid.
  virtual void RenderViews() = 0;

  /// The mouse mode of the page's views (VIEW_MODE_NONE, _PAN, _SPIN, _ZOOM).
  virtual void SetInteractionMode(int viewMode) {}
  /// Inverse video of every window-level lookup table of the page (thick slab, slice,
  /// pan base, panoramic, auxiliary and cross-section views), the panoramic curve model's
  /// inverse flag and black (inverse) or white overlay texts and scale bars; then renders
  /// the cross-section windows.
  virtual void SetInverseVideo(bool inverse) {}
  /// Cross marker widget of view 0 axial, 1 sagittal, 2 coronal.
  virtual bool IsCrossMarkerEnabled(int view) const { return false; }
  /// Enables or disables the view's cross marker widget, shows or hides its two slab
  /// boundary lines with it, and renders the view.
  virtual void SetCrossMarkerEnabled(int view, bool enabled) {}
  /// Ends the curve tool: the three curve-drawing widgets of the slice views go off and the
  /// drawing's press claim ends.
  virtual void StopCurveDrawing() {}
  /// Begins the curve tool: the slice views' curve widgets go on and the drawing claims the
  /// presses. Called directly, so that a tool chosen right after it ends it.
  virtual void StartCurveDrawing() {}
  virtual bool IsAxialViewVisible() const { return false; }
  /// The reslice worker thread of view 0 axial, 1 sagittal, 2 coronal; 0 when none runs.
  virtual ThreadId SliceThreadId(int view) const { return 0; }
  /// Ends the page's reslice threads; the main window calls it before any page goes.
  virtual void StopSliceThreads() {}
  /// Lets go of the measurement lists the page borrows (its grid cells release their
  /// widgets first); the main window calls it before the measurement tools go.
  virtual void ReleaseMeasurementLists() {}
  /// Restore: the views' cameras and positions back to their start.
  virtual void ResetViews() {}
  /// Redraws the measurements of view 3048, 3049 or 3050 from the measurement list.
  virtual void UpdateViewMeasurements(int viewId) {}
  /// Detects the arch of the teeth and makes it the panoramic curve.
  virtual void AutoDetectArchCurve() {}
  /// Adds a prop to the renderers of the axial, sagittal and coronal views.
  virtual void AddSliceViewProp(vtkProp* prop) {}
  /// The share button of the four view panes shown or hidden, with re-layout.
  virtual void SetShareButton(bool shown) {}
  /// Reloads the tool-button tips of the four view panes from the language file.
  virtual void UpdateButtonTips() {}
  /// The slice-plane outline of slice 0 axial, 1 sagittal, 2 coronal in the 3D view; null
  /// before the page has made it.
  virtual vtkProp* GetSlicePlaneProp(int slice) const { return nullptr; }
  /// The oblique slice tool was released: back to the slice (or panorama) layout, the
  /// oblique views hidden and their handle off.
  virtual void LeaveObliqueLayout() {}
  /// The page's panoramic curves as the implant project reads and fills them; null when the
  /// page has none.
  virtual PanCurveRecordSink* GetPanCurveSink() { return nullptr; }
  virtual const PanCurveRecordSource* GetPanCurveSource() const { return nullptr; }
  /// After a project load: shows the current curve as after a drawing (nothing without one).
  virtual void ShowLoadedPanCurve() {}
  /// The page's panoramic curves; null when the page has none.
  virtual PanCurveModel* GetPanCurveModel() const { return nullptr; }
  /// Shows the current curve as its record now says (the curve list's Apply and OK).
  virtual void ShowCurrentPanCurve() {}
  /// The image enhancement of the current panorama.
  virtual void EnhanceCurrentPanorama() {}
  /// The page's saved view positions as the implant project reads and fills them.
  virtual PositionRecordSink* GetPositionSink() { return nullptr; }
  virtual const PositionRecordSource* GetPositionSource() const { return nullptr; }
  /// The main window's nerve manager, set before the page's window exists; not owned.
  virtual void SetNerveManager(NerveManager* nerves) {}
  /// The main window's implant manager, set before the page's window exists; not owned.
  virtual void SetImplantManager(ImplantManager* implants) {}
  /// Empties the widget collection of view viewId (the nerve point handles go with it).
  virtual void ClearViewWidgets(int viewId) {}
  /// Empties the widget collections of every cross-section window.
  virtual void ClearCrossSectionNerves() {}
  /// The page's 2D views as the nerve and implant overlays draw into them; null for none.
  virtual OverlayViewSource* GetOverlayViews() { return nullptr; }
  /// The nerve canals as they are now go to the reslice workers, which cut them anew for the
  /// three slice views.
  virtual void RefreshSliceNerves() {}
  /// The same for the planted implants.
  virtual void RefreshSliceImplants() {}
  /// The oblique layout: the three oblique views take the first three panes.
  virtual void EnterObliqueLayout() {}

  // What the film composers read.
  /// The view window of view viewId (3048-3054, 3059, 3060); null for other ids.
  virtual vtkMFCWindowZE* GetViewWindow(int viewId) const { return nullptr; }
  /// Where view viewId draws and what it shows: 3048-3054, 3059, 3060 (the panoramic image
  /// its display mode shows) and, for 3083, cross-section cell `cell`; empty for other views,
  /// no image while the view shows none.
  virtual CtViewImage GetViewImage(int viewId, int cell) { return {}; }
  /// The image view viewId puts on the film: the shown slice (or slab) of 3048-3050, the
  /// oblique reslice's output of 3052-3054, the pan base slice of 3059, the panoramic image of
  /// 3060 for display mode 0 or its maximum image for mode 1; null otherwise or before one.
  virtual vtkImageData* GetFilmImage(int viewId) { return nullptr; }
  /// The reslice axes view viewId shows now (3048-3050, 3059, and 3052-3054 once they show a
  /// plane); false for other views.
  virtual bool GetViewResliceAxes(int viewId, vtkMatrix4x4* axes) const { return false; }
  /// Columns and rows of the cross-section grid's cell windows; 0 before the grid exists.
  virtual int GetCrossGridColumns() const { return 0; }
  virtual int GetCrossGridRows() const { return 0; }
  /// Columns and rows of the cross-section grid's pane; false while the pane does not exist.
  virtual bool GetCrossGridPaneSize(int* columns, int* rows) const { return false; }
  /// The number of the first section the grid shows (its pane's scroll position).
  virtual int GetCrossScrollPosition() const { return 0; }
  /// The renderer of cross-section cell window `cell`; null for a cell that does not exist.
  virtual vtkRenderer* GetCrossSectionRenderer(int cell) const { return nullptr; }
  /// The panoramic curve as drawn on the pan base view, copied into curve; false without one.
  virtual bool GetPanCurvePolyData(vtkPolyData* curve) const { return false; }
  /// The panoramic view's display mode: 0 panoramic image, 1 maximum image, else another.
  virtual int GetPanoramaDisplayMode() const { return 0; }
};
