#pragma once
// What the main window calls on the parts that later plug into it: the pages (each page
// class implements its interface; an empty page implements none), the tool panel, the
// 3D view control, the measurement tools and the dialogs and tools its commands open.
// A missing part is simply not called. Operations with a body do nothing by default, so
// a part implements only what it has.
#include <functional>
#include <memory>
#include <string>

#include "ports/CtViewImage.h"
#include "platform/core/WinTypes.h"

struct FilmColorSource;
struct FilmImageItem;
struct FilmLinkedCells;
struct MainWindowPlugins;

class ImplantManager;
class MeasurementRecordSink;
class MeasurementRecordSource;
class NerveManager;
class FilmPage;
class OverlayViewSource;
struct OverlayView;
class PanCurveModel;
class PanCurveRecordSink;
class PanCurveRecordSource;
class PositionRecordSink;
class PositionRecordSource;
class vtkActor;
class vtkImageData;
class vtkMatrix4x4;
class vtkMFCWindowZE;
class vtkPlaneCollection;
class vtkPolyData;
class vtkProp;
class vtkRenderer;
namespace plat {
class WindowBase;
}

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
  /// Switches off the three curve-drawing widgets of the slice views.
  virtual void StopCurveDrawing() {}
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

/// The 2D X-ray page.
class I2DPage {
 public:
  virtual ~I2DPage() = default;
  virtual void RenderViews() = 0;  ///< the X-ray image view

  virtual void SetInteractionMode(int viewMode) {}
  virtual void SetInvert(bool inverse) {}
  virtual void ResetCamera() {}
  /// Window width and centre of the image view.
  virtual void SetWindowLevel(double width, double centre) {}
  virtual bool IsPseudoColorOn() const { return false; }
  /// 0 while the lens tool is off.
  virtual int LensMode() const { return 0; }
  /// Re-applies the lens tool window's texts when that window exists.
  virtual void ApplyLensLanguage() {}
  virtual void UpdateButtonTips() {}
  virtual void SetShareButton(bool shown) {}
  /// Where implant clicks on the image go (world mm); empty: nowhere.
  virtual void SetImplantPlacer(std::function<void(double x, double y, double z)> placer) {}
  /// The X-ray view (6052) as the implant sections draw into it; false before it exists.
  virtual bool XrayOverlayView(OverlayView& view) const { return false; }

  // What the film composer reads.
  /// The X-ray view window (view 6052); null before the page made it.
  virtual vtkMFCWindowZE* GetViewWindow() const { return nullptr; }
  /// The X-ray image the view shows (centred on the origin, rows as stored); null before one.
  virtual vtkImageData* GetFilmImage() const { return nullptr; }
};

/// The film page.
class IFilmPage {
 public:
  virtual ~IFilmPage() = default;
  virtual void SetInvertedBackground(bool inverted) = 0;
  /// Re-applies the page's language texts.
  virtual void ApplyLanguage() {}

  // What the composers of view images use.
  /// True while a print job runs or when the page has no film canvas: images are refused.
  virtual bool IsFilmBusy() const { return true; }
  /// The patient line of the film header from the loaded study.
  virtual void UpdatePatientInfo() {}
  /// Places the item into the selected cell and moves the selection on; false when refused.
  virtual bool AddFilmImage(const FilmImageItem& item) { return false; }
  /// The linked pan base, panoramic and cross-section cells; null without a page.
  virtual FilmLinkedCells* LinkedCells() { return nullptr; }
  /// The film sheet (labels, pan base cell, colour source); null while the canvas is not made.
  virtual FilmPage* Canvas() { return nullptr; }
  /// Set by each successful adjustment; returns it and clears it.
  virtual bool TakeLayoutChanged() { return false; }
  /// Forwarded to the canvas when it exists.
  virtual void SetColorPlacement(bool on) {}
  virtual void SetGrayDisplay(bool on) {}
  virtual void SetColorSource(FilmColorSource&& source) {}
};

/// The tool panel: buttons, sliders and group boxes of the main window.
class IToolPanel {
 public:
  virtual ~IToolPanel() = default;
  virtual void InitToolBar() = 0;
  /// Title colours and regions of the seven group boxes, then a repaint.
  virtual void InitGroups() = 0;
  /// 0 CT page, 1 2D page, 2 film page.
  virtual void ShowPanelGroups(int panel) = 0;
  virtual void ResetMeasureButtons() = 0;
  /// Enables the panel's controls for the selected tab and the data kind.
  virtual void EnablePanelControls() = 0;
  /// The window/level slider from the volume's scalar range and CurrentWindowLevel.
  virtual void InitWindowLevelSlider() = 0;
  /// Repaints the group boxes (their captions are language texts).
  virtual void InvalidateGroups() {}
  /// Re-applies the language texts of the tool buttons' drop-down menus.
  virtual void InitMenuText() {}
  /// The 3D rendering sliders and appearance buttons for render mode 0..2: set from the
  /// mode's appearance and enabled for VR and MIP, disabled for CAD.
  virtual void Update3DRenderControls(int mode) {}
  /// The interval of the 3D opacity slider (1090): 3D_MODEL_OPACITY_2 to _3.
  virtual void SetOpacityInterval3D(double lower, double upper) {}
  /// A check-style tool button shown pressed or released, without running its command.
  virtual void SetButtonPressed(int buttonId, bool pressed) {}
  /// True while a check-style tool button is pressed.
  virtual bool IsButtonPressed(int buttonId) const { return false; }
};

/// The 3D view control and its view window (view 3051).
class I3DViewControl {
 public:
  virtual ~I3DViewControl() = default;
  /// Builds the 3D actors; runs on the 3D render thread.
  virtual void Init3DActor() = 0;
  /// The volume-of-interest box widget of the 3D view.
  virtual void SetupVoiBox() = 0;
  /// The 3D view's renderer, or null while the view does not exist.
  virtual vtkRenderer* Renderer() = 0;
  virtual void Render() = 0;
  /// One frame for every request before it (a burst of overlay changes draws once).
  virtual void RequestRender() { Render(); }

  /// The 3D commands of the panel: 1036, 1037, 1039, 1345, 1398, 1404, 32805..32810,
  /// 32882..32887, 32908, 32909.
  virtual void OnCommand(UINT commandId) {}
  /// Rebuilds the transfer functions of the render mode in force from the settings.
  virtual void Rebuild3DTransferFunctions() {}
  /// Resets the 3D view's render-mode label to "VR".
  virtual void ResetRenderModeLabel() {}
  /// UM_3D_RENDER_MODE on the UI thread: the mode (or, with previous, the mode before).
  virtual void OnRenderMode(int mode, bool previous) {}
  /// UM_3D_ACTORS_READY on the UI thread; true when the control put its props in the view.
  virtual bool OnActorsReady() { return false; }
  /// The clipping planes of the 3D view's volume mappers (cropping removed); null does
  /// nothing, an empty collection unclips. The caller keeps its own reference.
  virtual void SetClippingPlanes3D(vtkPlaneCollection* planes) {}
  /// UM_ISO_SURFACE: wParam -1 shows (lParam not 0) or hides the surface; 0 recolours it and
  /// 1 rebuilds it, then lParam is an IsoSurfaceValues* valid for the call (the main window
  /// takes the message's copy, ports/IsoSurfaceValues.h).
  virtual void OnIsoSurface(WPARAM wParam, LPARAM lParam) {}
  /// UM_STL_OBJECT_CHANGED: kind 1 added, 2 refreshed, 0 removed; an index outside the list
  /// changes nothing.
  virtual void OnStlObjectChanged(int index, int kind) {}
  /// UM_BITE_MODEL_BUILD and UM_BITE_MODEL_SPLIT of the occlusion test.
  virtual void OnBiteModelBuild() {}
  virtual void OnBiteModelSplit() {}
  /// True while a surface is being extracted (the surface-model pane waits).
  virtual bool IsSurfaceBusy() const { return false; }
  /// The input of the 3D view's volume mappers: volume (the airway tool's extraction), or
  /// with null the render volume again (shrunk as on load when it is large).
  virtual void SetVolumeInput(vtkImageData* volume) {}
};

/// The surface-model pane's iso-surface parameters, as UM_ISO_SURFACE reads them.
class IIsoSurfacePane {
 public:
  virtual ~IIsoSurfacePane() = default;
  virtual int ThresholdPosition() const = 0;   ///< grey value
  virtual int OpacityPosition() const = 0;     ///< 0..100
  virtual COLORREF SurfaceColour() const = 0;  ///< 0x00BBGGRR
  virtual bool ShowChecked() const = 0;
};

/// The STL surface objects of the 3D view (StlObjectList).
class IStlObjects {
 public:
  virtual ~IStlObjects() = default;
  virtual int Count() const = 0;
  /// The object's actor; null outside 0..Count()-1.
  virtual vtkActor* Actor(int index) const = 0;
  /// A new object named name for the surface (it keeps its own reference).
  virtual void AddStlObject(const std::wstring& name, vtkPolyData* surface) {}
};

/// The measurement tool manager and its windows.
class IMeasureTools {
 public:
  virtual ~IMeasureTools() = default;
  /// Cancels a measurement being placed (and closes the histogram window).
  virtual void CancelTool() = 0;

  virtual void Undo() {}
  virtual void Redo() {}
  virtual void RemoveAll() {}
  /// Closes the histogram window of the histogram tool.
  virtual void CloseHistogram() {}
  /// Places a 3D distance or 3D angle widget in the 3D view.
  virtual void Create3DDistance() {}
  virtual void Create3DAngle() {}
  /// Hides the bone-density window of the area tools if it exists.
  virtual void HideBoneDensityWindow() {}
  /// The modeless measurement list, unless it is open.
  virtual void ShowMeasureList(plat::WindowBase* parent) {}
  /// The modal list of saved view positions.
  virtual void ShowViewPositionList(plat::WindowBase* parent) {}
  /// The measurements as the project save writes them and the project load rebuilds them.
  virtual const MeasurementRecordSource* GetMeasurementSource() const { return nullptr; }
  virtual MeasurementRecordSink* GetMeasurementSink() { return nullptr; }
};

/// The 2D contrast enhancement of the main window.
class IContrastEnhancement {
 public:
  virtual ~IContrastEnhancement() = default;
  /// For a panoramic image: reads the contrast settings and runs the automatic
  /// enhancement when they ask for it.
  virtual void ReadPanContrastSettings() = 0;
};

/// The options dialog.
class IOptionsDialog {
 public:
  virtual ~IOptionsDialog() = default;
  /// Runs the dialog modally over parent; returns its DoModal result.
  virtual int DoModal(plat::WindowBase* parent) = 0;
};

/// Dialogs the main menu and the panel open.
class IMainDialogs {
 public:
  virtual ~IMainDialogs() = default;
  virtual void ShowPanCurveList(plat::WindowBase* owner) {}  ///< modal
  virtual void ShowNerveList(plat::WindowBase* owner) {}     ///< modal
  virtual void ShowLightBox(plat::WindowBase* owner) {}      ///< modal
  virtual void ShowStlDialog(plat::WindowBase* owner) {}     ///< modeless, topmost
  virtual void ShowRegistration(plat::WindowBase* owner) {}  ///< a new modeless wizard
};

/// The occlusion test: its wizard and scene.
class IOcclusionTest {
 public:
  virtual ~IOcclusionTest() = default;
  /// A new wizard (the previous one deleted), shown; the scene made on first use.
  virtual void StartJawSeparation(plat::WindowBase* owner) {}
  /// True once a scene exists whose jaws have been separated.
  virtual bool JawsSeparated() const { return false; }
  virtual void StartSliceTest() {}
  /// Disables the test widget, removes the clipping planes, renders the 3D view.
  virtual void StopSliceTest() {}
  virtual void ComputeDistanceMap() {}
  /// True once the scene exists.
  virtual bool SceneExists() const { return false; }
  /// The scene's surface model from the CT page's extracted tooth-band volume.
  virtual void BuildSurfaceModel() {}
  /// The 3D pane becomes pane kind 11; the jaws split at the wizard's two picked points.
  virtual void SplitJaws() {}
  /// The scene's part of a 3D render mode (0, 1 volume; 2 CAD): its surface actor in or out
  /// of the renderer, its jaw and test widgets, the 3D pane's kind, and the 3D measurement
  /// and implant handle widgets. Called only while the scene exists.
  virtual void ApplyRenderMode(int mode, vtkRenderer* renderer) {}
  /// The open wizard's pick index (0 upper, 1 lower jaw), -1 when none is wanted.
  virtual int PickIndex() const { return -1; }
  /// The surface the wizard's picks land on; null without a scene.
  virtual vtkProp* PickSurface() const { return nullptr; }
  /// A pick in the 3D view for point index (world mm).
  virtual void SetPickedPoint(int index, const double point[3]) {}
};

/// The view tools that work by clicks: magnifier, airway, tooth-outline implant.
class IViewTools {
 public:
  virtual ~IViewTools() = default;
  /// Destroys the magnifier window if it exists.
  virtual void EndMagnifier() {}
  /// Command 32920: the airway tool on or off.
  virtual void ToggleAirway() {}
  /// Command 1056: the tooth-outline implant tool.
  virtual void OnToothOutline(bool pressed) {}
};

/// The airway region grower (VolumeSegmenter) that the airway tool drives.
class IAirwaySegmenter {
 public:
  virtual ~IAirwaySegmenter() = default;
  /// The tool is armed: extraction mode, the next seed into slot 0.
  virtual void PrepareExtraction() {}
  /// The region connected to seed (world mm of the volume) whose grey values lie in
  /// low..high, at fill, every other voxel at the scalar minimum; flag as the tool passes it
  /// (1). The result stays the segmenter's; null when nothing was extracted yet.
  virtual vtkImageData* ExtractFromSeed(const double seed[3], int flag, int low, int high,
                                        int fill) = 0;
};

/// The main window as its pages and tools reach it.
class IMainWindow {
 public:
  virtual ~IMainWindow() = default;
  /// The window itself: target of the pages' messages, parent of tool windows, its menu.
  virtual plat::WindowBase* Window() = 0;
  /// The CT page through its interface; null when it implements none.
  virtual ICtPage* CtPage() const = 0;
  /// The volume taken from the last UM_DATA_LOADED (centred on the origin), or null.
  virtual vtkImageData* GetVolume() const = 0;
  virtual I3DViewControl* Get3DViewControl() const = 0;
  virtual IToolPanel* GetToolPanel() const = 0;
  virtual MainWindowPlugins& Plugins() = 0;
  /// The nerve canals of the loaded data set; null when the window has none.
  virtual NerveManager* GetNerveManager() const { return nullptr; }
  /// The planted implants of the loaded data set; null when the window has none.
  virtual ImplantManager* GetImplantManager() const { return nullptr; }
  /// Refills the planted-implant list dialog when it exists.
  virtual void RefreshImplantList() {}
  /// A finished tooth outline with corners (x1, y1) and (x2, y2) in the panoramic view (world
  /// mm): button 1056 lets go; a generic implant as wide as the outline and as long as it is
  /// high becomes the implant to plant, and on the view tab it is planted at the outline's
  /// centre through the CT page.
  virtual void PlantToothOutline(double x1, double y1, double x2, double y2) {}
};

/// Putting a view on the film or sharing it (UM_VIEW_EXPORT).
class IViewExport {
 public:
  virtual ~IViewExport() = default;
  /// viewId: the sending view; share: to the image database instead of the film.
  virtual void SendViewToFilm(int viewId, bool share) = 0;
};

/// The later parts the main window's commands reach; each may stay empty.
struct MainWindowPlugins {
  std::unique_ptr<IViewExport> viewExport;
  std::unique_ptr<IOptionsDialog> options;
  std::unique_ptr<IMainDialogs> dialogs;
  std::unique_ptr<IOcclusionTest> occlusion;
  std::unique_ptr<IViewTools> viewTools;
  std::unique_ptr<IStlObjects> stlObjects;
  /// Makes the airway segmenter for the render volume; empty: the airway tool extracts nothing.
  std::function<std::unique_ptr<IAirwaySegmenter>(vtkImageData* volume)> makeAirwaySegmenter;
};
