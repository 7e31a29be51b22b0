#pragma once
// The CT page (dialog 135): four view panes in a 2 x 2 splitter with the axial, sagittal,
// coronal and 3D views, the hidden views of the panorama and oblique layouts, the
// cross-section grid, the three cross markers of the slice views and the slice-plane
// outlines and cursor of the 3D view. View windows belong to their panes (Qt parents); the
// page keeps guarded pointers to them. VTK objects are kept by counted reference.
#include <QPointer>
#include <array>
#include <deque>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include <opencv2/core/types.hpp>
#include <vtkSmartPointer.h>

#include "ports/CtPagePort.h"
#include "ports/TabPageDialog.h"
#include "panorama/PanViewPorts.h"
#include "data/archive/PositionRecords.h"
#include "views/IViewPage.h"
#include "workspaces/ct/CrossSectionGrid.h"
#include "workspaces/ct/CtPageGeometry.h"
#include "ports/PageMeasurementList.h"
#include "ports/CtToolPorts.h"
#include "workspaces/ct/MeasurementBlink.h"
#include "workspaces/ct/NerveSliceOverlays.h"
#include "workspaces/ct/ObliquePipelines.h"
#include "workspaces/ct/ObliqueReslice.h"
#include "workspaces/ct/SlicePipelines.h"
#include "workspaces/ct/SliceWorkers.h"
#include "workspaces/ct/WorkerSurfaceCopies.h"
#include "workspaces/slab/SlabPage.h"
#include "workspaces/slab/SlabReference.h"
#include "workspaces/slab/ThickSlabModel.h"
#include "widgets/PressRouter.h"

class ChildWnd;
class PaneSplitter;
class QEvent;
class QObject;
class vtkActor;
class vtkCallbackCommand;
class vtkCellArray;
class vtkCollection;
class vtkCursor3D;
class vtkCutter;
class vtkHandleWidget;
class vtkImageActor;
class vtkImageChangeInformation;
class vtkImageMapToColors;
class vtkImageReslice;
class vtkWindowLevelLookupTable;
class vtkImageData;
class vtkMatrix4x4;
class vtkMFCWindowCW;
class vtkMFCWindowZE;
class vtkObject;
class vtkOutlineFilter;
class vtkPlane;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkRenderer;
class vtkProp;
class vtkRenderWindowInteractor;
class vtkPoints;
class vtkZeCrossRepresentation;
class vtkZeCrossWidget;
struct ViewPickInfo;
class vtkZeFinalPointActionContourWidget;
class vtkZePanAcrossLineRepresentation;
class PanCurveModel;
struct PanNode;

class C3DDialog : public TabPageDialog,
                  public ICtPage,
                  public IViewPage,
                  public SlabPage,
                  public PositionRecordSource,
                  public PositionRecordSink,
                  public ctslices::ObliqueViewHost,
                  public OverlayViewSource {
 public:
  static constexpr int kSplitterId = 150;
  static constexpr int kPaneIds[4] = {210, 211, 212, 213};
  static constexpr int kPaneKinds[4] = {8, 8, 8, 4};
  static constexpr double kCrossWidgetPriority = 0.01;
  static constexpr double k3DDesiredUpdateRate = 45.0;

  /// tabControl: the main window's tab control the page stands in.
  explicit C3DDialog(plat::WindowBase* tabControl);
  ~C3DDialog() override;

  /// The splitter (control 150) with panes 210-213 at (0, 0), (0, 1), (1, 0), (1, 1),
  /// equal rows and columns, fitted over the page. False when it cannot be made.
  bool CreateSplitterLayout();
  /// The view windows of every layout in their panes, the cross-section grid of
  /// CROSS_WINDOW_COL x CROSS_WINDOW_ROW cells in pane 212, the pane buttons; sets View3DWindow.
  void CreateViews();
  /// Posts the views' set-ups one after the other, each once the one before ran; a slice view
  /// held by CreateViews gets its GL window in its turn.
  void RequestSetupsInTurn(std::deque<QPointer<vtkMFCWindowZE>> views);
  /// RequestSetupsInTurn at the next turn of the event loop.
  void PostSetupsInTurn(std::deque<QPointer<vtkMFCWindowZE>> views);
  /// Makes and draws the slice views' GL windows where CreateViews held them.
  void ReleaseSliceViews();
  /// Replaces the cross-section windows with a columns x rows grid of them in pane 212's grid
  /// cells; nothing unless both counts are above 0. More than 99 cells are cut, rows first.
  void CreateCrossSectionWindows(int columns, int rows);
  /// The view mouse mode (VIEW_MODE_*) of the eight image views and of every cross-section
  /// window, and of their image styles; the 3D view keeps its own.
  void SetInteractionMode(int mode);
  /// The controls of the four panes on or off.
  void EnableToolBars(bool enable);
  /// The page's client area less the pane button column (18 pixels) of width.
  QRect GetClientArea() const;
  /// The side letters of a slice view whose reslice x axis is xAxis, from the view's camera
  /// roll; labelFlag is passed on to the view (callers pass -1).
  void UpdateOrientationLabels(const double xAxis[3], vtkMFCWindowZE* view, int labelFlag);
  /// The same letters set without a frame, for a caller that renders the view afterwards.
  void SetOrientationLetters(const double xAxis[3], vtkMFCWindowZE* view);
  /// Side letters of the three slice views before any turn.
  void SetDefaultSideLetters();
  /// True for a message the page keeps from its controls: Enter pressed anywhere on the page.
  bool PreTranslateMessage(QObject* target, QEvent* event);

  /// A view window of the page by view id (3048-3054, 3059, 3060); null for 3051 (see
  /// View3DWindow) and unknown ids, or before CreateViews.
  vtkMFCWindowZE* GetViewWindow(int viewId) const override;
  ChildWnd* GetPane(int index) const;
  PaneSplitter* GetSplitter() const { return splitter_.get(); }
  vtkMFCWindowCW* GetCrossSectionWindow(int index) const;
  int GetGridColumns() const { return gridColumns_; }
  int GetGridRows() const { return gridRows_; }
  /// slice: 0 axial, 1 sagittal, 2 coronal.
  vtkZeCrossWidget* GetCrossWidget(int slice) const;
  vtkZeCrossRepresentation* GetCrossRepresentation(int slice) const;
  vtkActor* GetOutlineActor(int slice) const;
  vtkActor* Get3DCursorActor() const;
  const SliceAxes& GetViewAxes(int slice) const { return slices_.State().axes[slice]; }
  /// The slice views' chains and the reslice workers that feed them.
  ctslices::SlicePipelines& Slices() { return slices_; }
  ctslices::SliceWorkers& Workers() { return workers_; }
  /// Normals of the three slice-plane outlines of the 3D view.
  static constexpr double kOutlineNormals[3][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};

  // ICtPage
  void SetCursorWidgetEnabled(bool enabled) override;
  void Attach3DView() override;
  void RenderViews() override;
  ThreadId SliceThreadId(int view) const override;
  void StopSliceThreads() override { workers_.Stop(); }
  void ReleaseMeasurementLists() override;
  void ResetViews() override;

  // IViewPage
  bool GetVolumeBounds(double bounds[6]) const override;
  Point3 GetCrossPoint() const override;
  void SetCrossPoint(const Point3& point) override;
  Point3 GetSliceNormal(int slice) const override;
  void Move3DCursor(const Point3& point) override;
  bool HasThickSlabModel() const override;
  double GetSlabHalfThickness(int slice) const override;
  void UpdateSlabLines() override;
  void ShowSliceMarkers(int slice, bool shown) override;
  void UpdateSliceScrollBars() override;
  ThreadId GetSliceThreadId(int slice) const override;
  /// The pan slice view's implant sections cut anew at its plane (the slice views' come with
  /// their slices).
  void RedrawImplantSections(int viewId) override;
  void UpdateViewMeasurements(int viewId) override;
  void RenderView(int viewId) override;
  void RequestSliceRefresh(int viewId) override;

  // --- panorama ---
  static constexpr double kCurveWidgetPriority = 0.1;
  /// The panoramic view's level line comes after every handle (0.5 and up): a handle of the
  /// tool in use lying on the line is the one a press grabs.
  static constexpr double kPanAcrossWidgetPriority = 0.05;
  static constexpr double kNewPanoramaSlabMm = 24;
  /// Pane kinds of the first three panes per layout: 0 slices, 1 panorama, 2 oblique.
  static constexpr int kLayoutPaneKinds[3][3] = {{8, 8, 8}, {5, 9, 7}, {0, 0, 0}};
  /// Curve widget index: 0 axial, 1 sagittal, 2 coronal, 3 pan slice.
  static constexpr int kPanSliceCurveWidget = 3;

  /// Gives the three first panes their kinds and views for layout mode 0 slices, 1 panorama,
  /// 2 oblique. Leaving layout 1 keeps the cross-section pane's scroll position and maximum,
  /// coming back restores them.
  void SetLayout(int mode);
  int GetLayoutMode() const { return layoutMode_; }
  /// Switches between the slice and the panorama layout and inverts *flag (null: the page's
  /// own panorama-layout flag). Going to the panorama layout needs a curve.
  void TogglePanoramaLayout(bool* flag = nullptr);
  /// TogglePanoramaLayout without asking the 3D view for a frame: for a caller that asks for
  /// one after what it goes on to post. False when nothing switched (no curve).
  bool SwitchPanoramaLayout(bool* flag = nullptr);
  bool IsPanoramaLayoutShown() const { return panoramaLayout_; }
  /// Everything of the current curve from the curve the widget holds: the curve in the model,
  /// band, panoramic image, side letters, cross-section count and (updateCrossSections) grid.
  /// fast: nearest-voxel sampling; showLayout: the panorama layout is on screen.
  void GeneratePanorama(vtkZeFinalPointActionContourWidget* widget, bool fast, bool showLayout,
                        bool updateCrossSections);
  /// The across-line handle at (0, h, 0), h = +-|p . n| by the side of the curve origin.
  void PlacePanAcrossHandle();
  /// Keeps CrossPoint and the slice axes for RestoreSavedViews (ResetViewsAtLevel calls it).
  void KeepSavedViews();
  /// CrossPoint and the slice axes kept by KeepSavedViews, re-sliced and refreshed.
  void RestoreSavedViews();
  /// The slab thickness of the panoramic view, mm.
  void SetPanoramaSlab(double mm);
  void StopCurveDrawing() override;
  void StartCurveDrawing() override { OnPanDrawStart(); }
  /// The axial view window is shown (not in the panorama or oblique layout, page shown).
  bool IsAxialViewVisible() const override;
  /// Adds the prop to the axial, sagittal and coronal renderers (once each).
  void AddSliceViewProp(vtkProp* prop) override;
  /// The four panes' share buttons shown or hidden, with re-layout.
  void SetShareButton(bool shown) override;
  /// The four panes' button tips from the current language file.
  void UpdateButtonTips() override;
  void UpdatePanCurveWidget() override;
  PanCurveRecordSink* GetPanCurveSink() override;
  const PanCurveRecordSource* GetPanCurveSource() const override;
  /// After a project load: the current curve's plane, widget, panorama (nearest samples, the
  /// grid's scroll kept for the layout) and across line.
  void ShowLoadedPanCurve() override;

  PanCurveModel* GetPanCurveModel() const override { return panModel_.get(); }
  void ShowCurrentPanCurve() override;
  void EnhanceCurrentPanorama() override;
  vtkZeFinalPointActionContourWidget* GetCurveWidget(int index) const;
  vtkHandleWidget* GetPanAcrossWidget() const;
  vtkZePanAcrossLineRepresentation* GetPanAcrossRepresentation() const;
  vtkImageReslice* GetPanSliceReslice() const;
  vtkImageActor* GetPanSliceActor() const;
  vtkImageActor* GetPanoramaActor() const;
  vtkWindowLevelLookupTable* GetPanSliceTable() const;
  vtkWindowLevelLookupTable* GetPanoramaTable() const;
  vtkImageMapToColors* GetPanSliceColorMap() const;
  vtkImageMapToColors* GetPanoramaColorMap() const;
  int GetDrawingView() const { return drawingView_; }
  bool IsDrawingCurve() const { return curveClaim_.has_value(); }
  int GetPanoramaMode() const { return panoramaMode_; }
  bool IsCurveAdjusting() const { return curveAdjusting_; }
  void SetCurveAdjusting(bool adjusting) { curveAdjusting_ = adjusting; }
  int GetSavedCrossScrollPos() const { return savedCrossScrollPos_; }
  int GetSavedCrossScrollMax() const { return savedCrossScrollMax_; }
  void SetSavedCrossScroll(int position, int maximum);

  // Automatic arch (C3DDialogArch.cpp).
  /// The cached arch level before it is computed for the loaded data set.
  static constexpr double kArchLevelUnknown = -10000;
  /// Command 1456: the arch of the teeth found on a 13 mm axial slab at the arch level becomes
  /// a new panoramic curve (replacing the current one beyond the defaults). Nothing while a
  /// detected curve is active or a curve is being drawn; failures are silent.
  void AutoDetectArchCurve() override;
  /// The points (pixels of the axial slab image slab, as the axial view shows it) become the
  /// axial curve widget's nodes and a new panoramic curve, as after a drawing. False, with no
  /// curve made, when the widget's curve is shorter than the pixel spacing.
  bool ArchPointsToCurve(vtkImageData* slab, const std::vector<cv::Point>& points);
  bool IsAutoArchCurve() const { return autoArchCurve_; }
  double GetCachedArchLevel() const { return archLevel_; }

  // Cross-section grid and panoramic image display (C3DDialogCrossGrid.cpp).
  /// Regenerates the shown cross-sections of the third pane and their markers.
  void UpdateCrossSections(ChildWnd* pane, bool fast, bool showLayout);
  /// The layer scroll bar of the panoramic view's pane from the thick panorama's layers.
  void UpdatePanLayerScrollBar();
  /// Shows the panoramic image of mode 0 (image) or 1 (maximum image), processed when
  /// PAN_PROCESSED is on; other modes are kept.
  LRESULT OnSlabMode(int mode);
  /// OnSlabMode without the panoramic view's frame, for a caller that renders it afterwards.
  void ShowSlabModeImage(int mode);
  /// Shows a contrast-processed copy of image (thicker than 8 mm); image itself is left as it
  /// is. False only for a null image.
  bool EnhancePanoramaImage(vtkImageData* image);

  // IViewPage, the pan slice view's wheel and scroll bar.
  void UpdatePanScrollBar() override;
  bool HasPanBaseObjects() const override;
  Point3 GetPanHandleCentre() const override;
  void SetPanHandlePosition(const Point3& position) override;
  void GetVolumePropYBounds(double& y0, double& y1) const override;
  Point3 GetPanCurveDirection() const override;
  Point3 GetPanCurveDrawingOrigin() const override;
  Point3 GetPanResliceOrigin() const override;
  void SetPanResliceOrigin(const Point3& origin) override;
  bool IsPanoramaInverted() const override;

  // --- cross-section grid ---
  /// The main window's measurement list the grid and the panoramic view show from; null
  /// (the default) shows none. The list must outlive the page or be unset first: the page
  /// walks it when its cells go.
  void SetMeasurementList(PageMeasurementList* list) { measurementList_ = list; }
  /// Makes the pan slice and panoramic markers match count cross-sections.
  void RebuildCrossSectionMarkers(int count);
  /// For every grid window in index order: render, hide its line actors, clear its widgets,
  /// clear its handle widgets.
  void RenderCrossSectionWindows();
  void UpdateCrossSectionOverlays();
  void ClearCrossSectionNerves() override;
  void ClearCrossSectionImplants();
  /// Shows image centred on the origin in the panoramic view through its table (window at
  /// least 0.00001); the panoramic measurements follow the current curve. Null: nothing.
  void ShowPanoramaImage(vtkImageData* image, int window, int level);
  /// The model's layer line from one display offset curve, shown in renderer.
  void ShowPanLayerCurve(vtkPoints* curve, vtkRenderer* renderer);
  /// Makes a layer's curve the panoramic curve, decimated to the pan-slice widget's node
  /// count, and regenerates everything from it. Null or empty: nothing.
  void AdoptPanLayerCurve(vtkPolyData* curve);
  static void ResampleCurveNodes(vtkPolyData* polyData, int nodeCount);

  // --- slab ---
  /// Sets the axial slab and the axial view's slab thickness to thickness (mm) and renders the
  /// slice views (the panoramic-curve messages and the arch detection use it).
  void SetSlabThickness(double thickness);
  /// The reference sagittal slab (a copy of its own), built the first time after a load;
  /// null before the slice views have a volume.
  vtkImageData* InitSlabLines();
  ThickSlabModel& GetThickSlabModel() { return slabModel_; }
  /// The image the magnifier reads for a view id: the slice views' shown images (the slab
  /// while a view shows its slab), the pan slice view's shown image, the panoramic image (on a
  /// move: the one of the view's mode 0 or 1, none in another mode) and cross-section cell
  /// `cell`'s image; null for other views or before one. The region tools and the film read
  /// the slice views' images here too.
  vtkImageData* GetMagnifierImage(int viewId, bool onMove, int cell);
  /// Cross handle centre and reslice axes (row-major 4 x 4) of slice view 0, 1 or 2; false
  /// for another index or before a volume.
  bool GetSliceSeedFrame(int slice, double handleCentre[3], double resliceAxes[16]) const;
  // ICtPage (slab lines follow the markers and the inverse video)
  void SetInverseVideo(bool inverse) override;
  bool IsCrossMarkerEnabled(int view) const override;
  void SetCrossMarkerEnabled(int view, bool enabled) override;
  // SlabPage
  vtkImageData* Volume() override;
  void GetCrossPoint(double point[3]) override;
  vtkMatrix4x4* ResliceAxes(int view) override;
  vtkMatrix4x4* CrossHandleMatrix(int view) override;
  vtkImageActor* ImageActor(int view) override;
  vtkAlgorithmOutput* SliceColorOutput(int view) override;
  double FirstPixelSpacing() override;
  // --- slice views and the 3D view ---
  /// The slice-plane outline actor of slice 0 axial, 1 sagittal, 2 coronal in the 3D view.
  vtkProp* GetSlicePlaneProp(int slice) const override;
  /// Default axes and CrossPoint (0, 0, z); the state before is kept as SavedViewAxes. The
  /// three views follow with their queued refreshes.
  void ResetViewsAtLevel(double z);
  const ctslices::SliceState& GetSavedViewAxes() const { return savedViews_; }
  /// The normals the 3D view's outlines were last cut with (axial, sagittal, coronal).
  const double* GetOutlineNormals() const { return outlineNormals_; }
  // --- tools ---
  /// The measurement list, implant manager and nerve drawing the click tools reach; any may
  /// be null (its tool then does nothing). Not owned: they outlive the page.
  void SetToolPorts(MeasurementListSource* measurements, ImplantPlacer* implants,
                    NervePointSink* nerves);
  /// The world point of a pick; false when the view maps no point (the click is ignored).
  bool PickToWorld(const ViewPickInfo& pick, double world[3]) const;
  /// Shows each measurement of a view only where it belongs (slice and pan slice views: on
  /// the plane it was made on).
  void UpdateViewMeasurements(const std::vector<MeasurementNode>& list, int viewId);
  /// CrossPoint and the three slice views' axes such that view viewId shows the matrix's plane.
  void SetViewAxesFromMatrix(vtkMatrix4x4* matrix, int viewId);
  /// Jumps to a measurement and blinks it; 1 for a null node, else 0.
  int ShowMeasurement(const MeasurementNode* node);
  /// The reslice axes view viewId shows now (3048..3050, 3059) into axes; false for other
  /// views and before the data is shown. A measurement made there keeps a copy.
  bool GetViewResliceAxes(int viewId, vtkMatrix4x4* axes) const override;
  vtkImageData* GetFilmImage(int viewId) override;
  CtViewImage GetViewImage(int viewId, int cell) override;
  int GetCrossGridColumns() const override { return gridColumns_; }
  int GetCrossGridRows() const override { return gridRows_; }
  bool GetCrossGridPaneSize(int* columns, int* rows) const override;
  int GetCrossScrollPosition() const override;
  vtkRenderer* GetCrossSectionRenderer(int cell) const override;
  bool GetPanCurvePolyData(vtkPolyData* curve) const override;
  int GetPanoramaDisplayMode() const override { return panoramaMode_; }
  /// Index of the current panoramic curve; -1 for none.
  int CurrentPanCurveIndex() const;
  /// Makes curve index (its record) current and shows it with its measurements.
  void ShowPanForMeasurement(int index, PanNode* record);
  const ctslices::MeasurementBlink& Blink() const { return blink_; }

  // --- positions ---
  std::vector<SPosData>& Positions() { return positions_; }
  /// Applies saved position index; out-of-range indices do nothing.
  void RestorePosition(int index);
  /// ResliceView for a slice view with the saved cross marker matrix (16 doubles, row-major).
  void RestoreViewFromPosition(int viewId, const double markerMatrix[16]);
  /// Removes saved position index; out-of-range indices do nothing.
  void DeletePosition(int index);
  /// A record of the page's current state with that remark (what the position list adds).
  SPosData CurrentPosition(const std::string& remark) const;
  // PositionRecordSource / PositionRecordSink
  bool HasCtPage() const override { return true; }
  std::vector<SPosData> PositionRecords() const override { return positions_; }
  void AppendPosition(const SPosData& record) override { positions_.push_back(record); }
  PositionRecordSink* GetPositionSink() override { return this; }
  const PositionRecordSource* GetPositionSource() const override { return this; }
  // The main window's nerve manager (not owned): nerve clicks draw through it, the reslice
  // workers cut its canals.
  void SetNerveManager(NerveManager* nerves) override;
  NerveManager* GetNerveManager() const { return nerveManager_; }
  /// The main window's implant manager (not owned): implant clicks plant through it.
  void SetImplantManager(ImplantManager* implants) override;
  void ClearViewWidgets(int viewId) override;

  // --- nerve and implant overlays (C3DDialogOverlays.cpp) ---
  OverlayViewSource* GetOverlayViews() override { return this; }
  void RefreshSliceNerves() override;
  void RefreshSliceImplants() override;
  void EnterObliqueLayout() override;
  bool ShowAlignedPlane(int view, const double cosines[9], const double origin[3]) override;
  // OverlayViewSource
  bool OverlayViewOf(int viewId, OverlayView& view) const override;
  int CrossCellCount() const override { return gridColumns_ * gridRows_; }
  bool CrossCellView(int index, OverlayView& view) const override;
  void PointFirstCellPickAt(int index) override;
  int CrossScrollPosition() const override;
  bool ViewAxes(int viewId, double axes[16]) const override;
  bool CrossCentre(int viewId, double centre[3]) const override;
  PanCurveModel* PanModel() const override { return panModel_.get(); }
  void RenderOverlayView(int viewId) override;

  // --- oblique ---
  /// Leaves the oblique layout: the slice (or panorama) views come back, the oblique views
  /// hide and the handle is switched off.
  void LeaveObliqueLayout() override;
  bool InObliqueLayout() const { return layoutMode_ == 2; }
  ctslices::ObliqueReslice& ObliqueTool() { return obliqueTool_; }
  // ObliqueViewHost
  ctslices::ObliquePipelines& ObliqueChains() override { return obliqueChains_; }
  vtkRenderer* ObliqueRenderer(int view) override;
  void RenderObliqueView(int view) override;

 protected:
  void OnInitDialog() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void OnTimer(UINT timerId) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  /// The observer of the three cross markers (their navigation comes with the slice
  /// synchronisation).
  static void OnCrossWidgetEvent(vtkObject* caller, unsigned long event, void* client, void* call);
  void InstallMessageMap();
  void FitSplitterToClient();
  /// The panes are laid out by Qt after the views exist, and again when one is maximised:
  /// every view of a pane follows its size (full height, the button column left free).
  void FitViewsToPane(ChildWnd& pane);
  vtkMFCWindowZE* MakeView(int pane, int viewId);
  void DestroyCrossSectionWindows();
  LRESULT OnDataLoaded(WPARAM wParam);
  LRESULT OnViewRefresh(WPARAM viewId, LPARAM lParam);
  LRESULT OnSliceUpdated(WPARAM viewId);
  LRESULT OnViewPickHover(WPARAM info);
  /// Places a slice view's cross marker at CrossPoint and renders the view.
  void PlaceCross(int slice);
  vtkMFCWindowZE* SliceView(int slice) const;

  // --- slice views and the 3D view ---
  void InstallViewSyncMessages();
  /// The outline actors and the 3D cursor in the 3D view, the outlines through the volume's
  /// centre (every load).
  void Show3DViewProps();
  void UpdateSlicePlaneOutlines(const double* origin);
  LRESULT On3DSlicePlanes();
  LRESULT On3DClipUpdate(WPARAM viewId, LPARAM lParam);
  LRESULT OnViewZoomSync(WPARAM viewId, LPARAM scale);
  LRESULT OnImageFilter(WPARAM wParam, LPARAM lParam);
  LRESULT OnImageFilterOff(WPARAM viewId);
  LRESULT OnWindowLevel(WPARAM width, LPARAM centre);
  /// Drag start and end of a cross marker, and what every event of it posts afterwards.
  void OnCrossDragEdge(int slice, unsigned long event);
  void PostCrossFollowUps(int slice, LPARAM moveAxis);
  double outlineNormals_[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
  /// What the outlines were last cut for (a burst of steps asks again for the same state).
  struct OutlinesCut {
    const vtkImageData* volume = nullptr;
    double normals[9] = {};
    double origin[3] = {};
  };
  std::optional<OutlinesCut> outlinesCut_;

  std::unique_ptr<PaneSplitter> splitter_;
  std::array<std::unique_ptr<ChildWnd>, 4> panes_;

  QPointer<vtkMFCWindowZE> axial_, sagittal_, coronal_;
  std::array<QPointer<vtkMFCWindowZE>, 3> oblique_;
  QPointer<vtkMFCWindowZE> panSlice_, panorama_;
  std::array<QPointer<vtkMFCWindowCW>, kMaxCrossSectionWindows> crossSections_;
  int gridColumns_ = 0;
  int gridRows_ = 0;

  std::array<bool, 3> sliceActorShown_{};  // the image actor is in its view's renderer
  bool loadSolutionPosted_ = false;
  bool firstSlicesTraced_ = false;  // the load's three first slices were traced
  /// A cross marker is held (press to release): the 3D view keeps its frame until the release.
  bool crossDragging_ = false;

  // axial, sagittal, coronal
  std::array<vtkSmartPointer<vtkZeCrossWidget>, 3> crossWidgets_;
  std::array<vtkSmartPointer<vtkZeCrossRepresentation>, 3> crossReps_;

  vtkSmartPointer<vtkCursor3D> cursor3D_;
  vtkSmartPointer<vtkActor> cursorActor_;
  vtkSmartPointer<vtkPolyDataMapper> cursorMapper_;
  vtkSmartPointer<vtkOutlineFilter> outlineFilter_;
  struct Outline {
    vtkSmartPointer<vtkCutter> cutter;
    vtkSmartPointer<vtkPlane> plane;
    vtkSmartPointer<vtkPolyData> polyData;
    vtkSmartPointer<vtkCellArray> cells;
    vtkSmartPointer<vtkPolyDataMapper> mapper;
    vtkSmartPointer<vtkActor> actor;
  };
  std::array<Outline, 3> outlines_;
  vtkSmartPointer<vtkCollection> crossSectionColorMaps_;

  int layoutMode_ = 0;
  bool panoramaLayout_ = false;

  // --- slab ---
  void InstallSlabMessages();
  LRESULT OnSlabThickness(WPARAM viewId, LPARAM thousandths);
  /// The model's slice positions from the three cross handle centres.
  void SetSlabPositionsFromCrosses();
  vtkRenderer* SliceRenderer(int slice) const;
  void RenderSliceViews();
  /// A new data set: the slab tables take its window/level, the reference is built again.
  void SlabOnDataLoaded();
  /// After a reslice replaced the view's picture: a view with a slab shows its slab again
  /// (sampled anew when its level moved), and the lines follow the crosses.
  void SlabAfterReslice(int slice);
  /// The cross observer's part: lines follow every event, turn with the marker, and the
  /// other views' slabs are rebuilt at the end of a drag.
  void SlabOnCrossEvent(int slice, unsigned long event, double angle);
  /// Reset of the views: every slab rebuilt, its lines re-anchored.
  void SlabOnResetViews();
  /// The two boundary-line actors drawn in a slice view on or off.
  void ShowSlabLines(int slice, bool shown);
  /// The view's image filter amount for its slab (none: off); a slab that is on shows it.
  void SetSlabFilter(int slice, std::optional<int> amount);
  ThickSlabModel slabModel_;
  SlabReference slabReference_;
  int slabDragSlice_ = -1;  // the slice whose marker is being dragged, -1 for none
  std::array<vtkSmartPointer<vtkMatrix4x4>, 3> slabAxes_;
  // --- panorama ---
  void InstallPanoramaMessages();
  /// Curve widgets and the across-line handle off, before the views that host them go.
  void StopPanoramaWidgets();
  /// BuildPipelines for the pan slice and panoramic views: their chains (once), the pan
  /// slice reslice on the volume, the curve widgets, the across-line handle, the cameras.
  void BuildPanoramaPipelines();
  /// A new data set: the panorama layout is left and the old curves and everything made of
  /// them are dropped (the loader brings the new data set's curves).
  void DropPanoramaOfOldData();
  /// Reslices the pan slice view at the reslice's axes under VolumeLock and shows the
  /// resulting image (a copy of its own) in the view.
  void ReslicePanSlice();
  /// The pan slice view's reslice takes the current curve's plane; null without a curve.
  PanNode* ReslicePanSliceToCurrentCurve();
  vtkMFCWindowZE* CurveWidgetView(int index) const;
  /// Starts or ends the curve's drawing: its press claim.
  void SetDrawingCurve(bool drawing);
  /// The curve tool ends from the page (a layout change, a load): the drawing stops and the
  /// tool's button lets go.
  void EndCurveTool();
  LRESULT OnPanDrawStart();
  LRESULT OnPanDrawStop(WPARAM viewId);
  LRESULT OnPanAdjust();
  LRESULT OnPanDelete();
  /// Shows a curve that becomes current: the pan slice at its plane, its widget, its
  /// panorama and the across line.
  void ShowPanCurve(PanNode& node);
  /// The steps after a finished drawing in curve widget `drawing` (0-2): the widget's curve
  /// becomes the new current panoramic curve, shown in the panorama layout. False when it is
  /// shorter than the pixel spacing.
  bool MakePanFromCurveWidget(int drawing);
  /// After the current curve went: the new current one shown, or the slice layout back.
  void ShowCurrentPanAfterRemoval();
  /// Arch level, 13 mm axial slab, detection and curve; false on any failure.
  bool DetectArchOnAxialSlab();
  double archLevel_ = kArchLevelUnknown;  // world z of the loaded data set's arch
  bool autoArchCurve_ = false;            // a detected curve is the active one
  /// The axial slab back to one pixel spacing (the slab model's part of UM_PAN_ADJUST).
  void AxialSlabOff();
  /// Reset of the views: the pan slice at the current curve's plane and the across line on it.
  void ResetPanSliceView();
  /// Cameras of the pan slice and panoramic views back to their starting view.
  void ResetPanoramaCameras();
  /// UM_IMAGE_FILTER / UM_IMAGE_FILTER_OFF of the panoramic view.
  void FilterPanorama(int amount);
  void ClearPanoramaFilter();
  void EnableCurveWidget(int index, bool enabled);
  bool IsCurveWidgetEnabled(int index) const;
  static void OnCurveWidgetEvent(vtkObject* caller, unsigned long event, void* client, void*);
  static void OnPanCurveEdited(vtkObject* caller, unsigned long event, void* client, void*);
  static void OnPanAcrossHandleEvent(vtkObject* caller, unsigned long event, void* client, void*);

  std::unique_ptr<PanCurveModel> panModel_;
  vtkSmartPointer<vtkImageActor> panSliceActor_, panoramaActor_;
  vtkSmartPointer<vtkImageReslice> panSliceReslice_;
  vtkSmartPointer<vtkImageData> panSliceImage_;
  vtkSmartPointer<vtkWindowLevelLookupTable> panSliceTable_, panoramaTable_;
  vtkSmartPointer<vtkImageMapToColors> panSliceColorMap_, panoramaColorMap_;
  vtkSmartPointer<vtkImageMapToColors> panoramaFilterColorMap_;  // null while no filter is on
  std::array<vtkSmartPointer<vtkZeFinalPointActionContourWidget>, 4> curveWidgets_;
  vtkSmartPointer<vtkHandleWidget> panAcrossWidget_;
  vtkSmartPointer<vtkZePanAcrossLineRepresentation> panAcrossRep_;
  int drawingView_ = 0;
  /// Held while a curve is drawn (from the draw start to the first stop): the drawing takes
  /// every press (its widgets own them).
  std::optional<pressrouter::PressClaim> curveClaim_;
  /// The panorama layout adjusts the curve: a press on its nodes in the pan slice view is the
  /// curve's before an implant lying there.
  pressrouter::HandleTool curveAdjustTool_{&curveWidgets_,
                                           [this] { return panoramaLayout_ && layoutMode_ == 1; }};
  int savedCrossScrollPos_ = 0;
  int savedCrossScrollMax_ = 0;
  int panoramaMode_ = 0;
  bool curveAdjusting_ = false;
  ctslices::SliceState savedViews_ = ctslices::DefaultSliceState();

  // --- cross-section grid ---
  void InstallCrossGridMessages();
  LRESULT OnCrossGridLayout(int columns, int rows);
  LRESULT OnCrossSectionSeek(double x, double y);
  LRESULT OnCrossSectionScrolled(bool fast);
  LRESULT OnCrossSectionHover(int index);
  LRESULT OnCrossCameraSync(int index);
  LRESULT OnPanLayerSelect(int layer);
  /// Cell widgets off and cleared, and every listed measurement let go of a cell's
  /// interactor, before the cells go.
  void ReleaseCellWidgets();
  /// The first count grid windows with what they show.
  std::vector<crossgrid::GridCell> ShownCells(int count) const;
  PageMeasurementList* measurementList_ = nullptr;
  NerveManager* nerveManager_ = nullptr;
  // Counted: a pane destroys its cells before the page hears of a new grid.
  std::array<vtkSmartPointer<vtkRenderWindowInteractor>, kMaxCrossSectionWindows> cellInteractors_;
  // --- tools ---
  void InstallToolMessages();
  /// anchor: ImplantAnchorParam of the point of the implant that goes on the pick.
  LRESULT OnImplantPlaceAt(WPARAM pick, LPARAM anchor);
  LRESULT OnNervePointAdd(WPARAM pick);
  void OnBlinkTimer(UINT timerId);
  MeasurementListSource* measurements_ = nullptr;
  ImplantPlacer* implants_ = nullptr;
  std::unique_ptr<ImplantPlacer> managerPlacer_;  ///< implants_ when a manager was given
  NervePointSink* nerves_ = nullptr;
  ctslices::MeasurementBlink blink_;

  // --- positions ---
  std::vector<SPosData> positions_;

  // --- oblique ---
  void InstallObliqueMessages();
  /// BuildPipelines step 8: the oblique chains, their cameras, the implant section handle.
  void BuildObliquePipelines();
  LRESULT OnObliqueSlicePoint(WPARAM pick);
  void ShowObliqueViews(bool shown);
  ctslices::ObliquePipelines obliqueChains_;
  ctslices::ObliqueReslice obliqueTool_;

  // --- nerve and implant overlays ---
  /// The reslice workers' cutters for the managers the page has.
  void InstallOverlayHooks();
  /// A worker's nerve section into the view's overlay line actors, nerve i in actor i.
  void ShowSliceNerves(int slice);
  /// The nerve whose point handles the 2D views show while a nerve tool is in use (the one
  /// being drawn, or the current one while editing); nothing otherwise.
  std::optional<int> NerveWithHandles() const;
  /// The point handles of a slice view or the pan slice view for the plane it shows now; none
  /// without a nerve tool in use (those of an earlier plane never stay).
  void ShowNerveHandlesOfPlane(int viewId);
  /// A worker's implant sections as the view's section handles.
  void ShowSliceImplants(int slice);
  ImplantManager* implantManager_ = nullptr;
  std::unique_ptr<NervePointSink> managerNerves_;  ///< nerves_ when a manager was given
  ctslices::WorkerSurfaceCopies implantSurfaceCopies_;  ///< what the workers cut of the implants

  // Last: the workers stop before anything they send to goes.
  ctslices::SlicePipelines slices_{GetSafeHwnd()};
  ctslices::SliceWorkers workers_{slices_, GetSafeHwnd()};
};
