#pragma once
// What the panorama and nerve models need of the CT page and the main window; the page and the
// window implement these, tests plug in recording ones.

#include "platform/core/WinTypes.h"

class PanCurveModel;
class vtkCollection;
class vtkImageData;
class vtkProp;
class vtkRenderWindowInteractor;
class vtkRenderer;

/// The cross-section grid's pane: its cell count and its scroll bar.
class CrossSectionPane {
 public:
  virtual ~CrossSectionPane() = default;
  /// rows x columns of the grid.
  virtual int CellCount() const = 0;
  virtual void SetScrollBarRange(int minimum, int maximum) = 0;
  virtual int GetScrollBarPos() const = 0;
  virtual void SetScrollBarPos(int position) = 0;
};

/// One 2D view as the nerve and implant overlays draw into it (all owned by the view).
struct OverlayView {
  int viewId = 0;
  int cell = -1;  ///< the cross-section cell's index; -1 for other views
  vtkRenderer* renderer = nullptr;
  vtkRenderWindowInteractor* interactor = nullptr;
  vtkCollection* lineActors = nullptr;     ///< the window's overlay line actors
  vtkCollection* widgets = nullptr;        ///< nerve point handles and other widgets
  vtkCollection* handleWidgets = nullptr;  ///< implant sections
  /// The image the view shows centred on its origin (a cross-section cell's); null when not
  /// known. Nothing of the plan is drawn beyond it.
  vtkImageData* image = nullptr;
};

/// The CT page's 2D views as the overlays reach them (UI thread).
class OverlayViewSource {
 public:
  virtual ~OverlayViewSource() = default;
  /// Views 3048-3050, 3052-3054, 3059, 3060; false for others or before they exist.
  virtual bool OverlayViewOf(int viewId, OverlayView& view) const = 0;
  /// The cross-section cells shown (rows x columns) and the one at index.
  virtual int CrossCellCount() const = 0;
  virtual bool CrossCellView(int index, OverlayView& view) const = 0;
  /// The first cross-section shown (the grid's scroll position).
  virtual int CrossScrollPosition() const = 0;
  /// The first cell's pick record takes the renderer and index of cell `index` (where a nerve
  /// handle of the grid was made last).
  virtual void PointFirstCellPickAt(int index) {}
  /// The reslice axes (row-major) of the plane view 3048-3050, 3052-3054 or 3059 shows.
  virtual bool ViewAxes(int viewId, double axes[16]) const = 0;
  /// The cross marker's centre of slice view 3048-3050 in its view's coordinates.
  virtual bool CrossCentre(int viewId, double centre[3]) const = 0;
  /// The panoramic curves; null without.
  virtual PanCurveModel* PanModel() const = 0;
  virtual void RenderOverlayView(int viewId) = 0;
  /// Oblique view 0..2 (3052-3054) shows the loaded volume in the plane of cosines (x, y,
  /// normal) through origin at the current window/level; false without a volume.
  virtual bool ShowAlignedPlane(int view, const double cosines[9], const double origin[3]) {
    return false;
  }
};

/// The views the nerve manager reaches through the main window.
class NerveViewHost {
 public:
  virtual ~NerveViewHost() = default;
  /// Adds the prop to the 3D view's renderer (view 3051) unless it is there already.
  virtual void AddTo3DView(vtkProp* prop) = 0;
  /// Takes the prop out of the 3D view's renderer (nothing when it is not there).
  virtual void RemoveFrom3DView(vtkProp* prop) = 0;
  /// Deletes the point-handle widgets of a view (3048, 3049, 3050, 3059, 3060).
  virtual void ClearWidgets(int viewId) = 0;
  /// Deletes the widgets of every cross-section cell.
  virtual void ClearCrossSectionNerves() = 0;
  /// The CT page's views; null while there is none.
  virtual OverlayViewSource* OverlayViews() { return nullptr; }
  /// Posts a message to the main window.
  virtual void PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) {}
  /// CurrentTool now.
  virtual int CurrentToolValue() const { return 0; }
};
