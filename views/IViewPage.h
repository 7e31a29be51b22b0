#pragma once
// What a view window needs of its workspace page and of the main window beyond messages:
// the slice stepping, the slab lines behind a maximised pane and the occlusion-test pick
// work on their objects directly. The CT page implements IViewPage, the main window
// IViewMainWindow; a view finds them with dynamic_cast on GetPage() and GetMainWindow(),
// and a page that implements neither (the 2D page) is simply not asked.
#include "platform/core/WinTypes.h"
#include "views/SliceStep.h"

class vtkProp;

class IViewPage {
 public:
  virtual ~IViewPage() = default;

  /// The loaded volume's bounds (mm); false before data.
  virtual bool GetVolumeBounds(double bounds[6]) const = 0;
  virtual Point3 GetCrossPoint() const = 0;
  virtual void SetCrossPoint(const Point3& point) = 0;
  /// The normal of slice view 0 axial, 1 sagittal, 2 coronal.
  virtual Point3 GetSliceNormal(int slice) const = 0;
  /// Moves the 3D cursor actor to the point.
  virtual void Move3DCursor(const Point3& point) = 0;

  /// False while the page has no ThickSlabModel.
  virtual bool HasThickSlabModel() const = 0;
  /// The slab half thickness of a slice view (mm); above 0 the wheel does not step it.
  virtual double GetSlabHalfThickness(int slice) const = 0;
  /// Re-places the slab lines from the three cross markers and refreshes them.
  virtual void UpdateSlabLines() = 0;
  /// The slice view's two slab boundary lines and its cross marker widget on or off (a
  /// maximised pane hides the others' markers).
  virtual void ShowSliceMarkers(int slice, bool shown) = 0;

  /// Scroll bars of the three slice panes and of the pan base pane from CrossPoint.
  virtual void UpdateSliceScrollBars() = 0;
  virtual void UpdatePanScrollBar() = 0;
  /// The worker thread that reslices a slice view (0: none).
  virtual ThreadId GetSliceThreadId(int slice) const = 0;
  /// The implant manager redraws its sections in the view when the view's reslice exists.
  virtual void RedrawImplantSections(int viewId) = 0;

  /// The pan base objects: the across-line handle, the panoramic curve model and the 3D
  /// view's volume prop; false when any is missing.
  virtual bool HasPanBaseObjects() const = 0;
  /// Centre of the handle's transformed geometry, world mm.
  virtual Point3 GetPanHandleCentre() const = 0;
  virtual void SetPanHandlePosition(const Point3& position) = 0;
  /// The two y bounds of the volume prop.
  virtual void GetVolumePropYBounds(double& y0, double& y1) const = 0;
  /// The panoramic curve model's direction and the reslice-axes origin of the view the
  /// curve was drawn in.
  virtual Point3 GetPanCurveDirection() const = 0;
  virtual Point3 GetPanCurveDrawingOrigin() const = 0;
  /// The pan base reslice's axes origin; Set also updates the reslice.
  virtual Point3 GetPanResliceOrigin() const = 0;
  virtual void SetPanResliceOrigin(const Point3& origin) = 0;
  /// Re-projects the measurements of a view onto its current slice.
  virtual void UpdateViewMeasurements(int viewId) = 0;
  /// Renders one of the page's views once the event loop turns (requests of one burst of input
  /// make one frame).
  virtual void RenderView(int viewId) = 0;
  /// Posts UM_VIEW_REFRESH (viewId, 0) to the page unless one for that view is still queued: a
  /// refresh reslices at the state it finds when it runs, so one serves every step before it.
  virtual void RequestSliceRefresh(int viewId) = 0;
  /// Inverse video of the panoramic curve model (cross-section cells follow it).
  virtual bool IsPanoramaInverted() const = 0;
};

class IViewMainWindow {
 public:
  virtual ~IViewMainWindow() = default;

  /// The pick index (0 or 1) of the open occlusion test wizard, -1 when it is closed or
  /// picks nothing.
  virtual int GetOcclusionPickIndex() const = 0;
  /// The surface actor of the occlusion scene that the pick tests (null: none).
  virtual vtkProp* GetOcclusionSurfaceActor() const = 0;
  virtual void SetOcclusionPickedPoint(int index, const Point3& point) = 0;
  /// The current 3D render type (2: CAD surface models).
  virtual int GetCurrent3DRenderType() const = 0;
  /// Checks or unchecks a slice view's item of the slice-marker menu (32791 + slice).
  virtual void SetSliceMenuCheck(int slice, bool checked) = 0;
};
