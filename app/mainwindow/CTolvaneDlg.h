#pragma once
// The one top-level window (dialog 102 with menu 129): its run is the program's run. It
// owns the tab pages, the 3D render thread and the 3D pipeline objects, starts reading
// the data folder once, shows the loaded data set, reports fatal failures and closes
// only through the quit dialog.
#include <vtkSmartPointer.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/mainwindow/HistoryList.h"
#include "app/mainwindow/MainWindowServices.h"
#include "ports/CtPagePort.h"
#include "ports/FilmPort.h"
#include "ports/MainWindowPlugins.h"
#include "ports/MainWindowPort.h"
#include "ports/MeasurePort.h"
#include "ports/View3DPort.h"
#include "ports/XrayPagePort.h"
#include "data/DataReadJob.h"
#include "platform/core/MessageThread.h"
#include "platform/core/SpareThreads.h"
#include "platform/ui/Dialog.h"
#include "views/IViewPage.h"
#include "views/volume/VolumeThresholds.h"

class CTabCtrl;
class CTextProgressCtrl;
class I2DPage;
class I3DViewControl;
class IContrastEnhancement;
class ICtPage;
class IFilmPage;
class IMeasureTools;
class IToolPanel;
struct MainWindowPlugins;
class MainWindowNerveViews;
class MainWindowImplantViews;
class ImplantDialogs;
class MainWindowOverlayRelays;
class ImplantManager;
class NerveManager;
class QPushButton;
class ReadSplash;
class TabPageDialog;
class vtkActor;
class vtkGPUVolumeRayCastMapper;
class vtkImageAnisotropicDiffusion2D;
class vtkImageAnisotropicDiffusion3D;
class vtkImageChangeInformation;
class vtkImageData;
class vtkImageGaussianSmooth;
class vtkImageShrink3D;
class vtkProp;
class vtkZeSmartVolumeMapper;
class vtkVolume;
class vtkVolumeProperty;
class vtkZeTextActorChinese;

class CTolvaneDlg : public plat::Dialog, public IMainWindow, public IViewMainWindow {
 public:
  static constexpr UINT IDD = 102;
  static constexpr UINT kTabControlId = 1000;
  static constexpr UINT kProgressId = 1014;
  static constexpr UINT kRestoreButtonId = 1109;
  static constexpr UINT kStartTimerId = 12345;
  static constexpr UINT kStartTimerMs = 300;
  /// The 3D scene of a CT volume is built once the CT page shows its three first slices
  /// (UM_LOAD_SOLUTION), or when this timer ends first.
  static constexpr UINT kScene3DTimerId = 12346;
  static constexpr UINT kScene3DLatestStartMs = 2000;
  static constexpr int kWindowIcon = 128;
  static constexpr int kViewModeNone = 3075;
  // History lists (wParam of UM_HISTORY_ADD / UM_HISTORY_REMOVE).
  static constexpr int kHistoryPanCurves = 1;
  static constexpr int kHistoryNerves = 3;
  static constexpr int kHistoryImplants = 4;

  explicit CTolvaneDlg(MainWindowServices services = MainWindowServices::Default(),
                       plat::WindowBase* parent = nullptr);
  /// Ends the worker loops first (render thread, reading thread), then releases the rest.
  ~CTolvaneDlg() override;

  /// Selects tab 0 or 1 first (any other index keeps the selection), then shows the page
  /// of the selected tab and data kind.
  void ShowTabPage(int index);
  /// Window text = "IDD102_Title" followed by the patient text.
  void UpdateTitle();
  /// Starts the reading thread for a non-empty folder, at most once per run. The thread reads
  /// from notBefore on, unless the window goes first.
  void StartReadingData(const std::wstring& folder,
                        std::chrono::steady_clock::time_point notBefore);

  /// Reloads the language file of index (0..3) and re-applies every text of the window.
  void SwitchLanguage(int index);
  /// The two tab captions from the language file; the window is repainted.
  void InitTabText();

  // Parts that plug in later; the window owns them. Set before DoModal. The tool panel
  // is the real one (ToolPanel) unless replaced.
  void SetToolPanel(std::unique_ptr<IToolPanel> panel);
  /// Refused (false, the control is dropped) once the 3D render thread runs: it works on the
  /// control it started with.
  bool Set3DViewControl(std::unique_ptr<I3DViewControl> control);
  void SetMeasureTools(std::unique_ptr<IMeasureTools> tools);
  void SetContrastEnhancement(std::unique_ptr<IContrastEnhancement> enhancement);

  plat::WindowBase* Window() override { return this; }
  IToolPanel* GetToolPanel() const override { return toolPanel_.get(); }

  // IViewMainWindow: the occlusion wizard's picks, through the occlusion plugin.
  int GetOcclusionPickIndex() const override;
  vtkProp* GetOcclusionSurfaceActor() const override;
  void SetOcclusionPickedPoint(int index, const Point3& point) override;
  int GetCurrent3DRenderType() const override { return renderMode3D_; }
  /// Ticks or unticks the slice view's item of the slice-marker menu of button 1027.
  void SetSliceMenuCheck(int slice, bool checked) override;
  IMeasureTools* GetMeasureTools() const { return measureTools_.get(); }
  I3DViewControl* Get3DViewControl() const override { return view3D_.get(); }
  /// The dialogs and tools the commands reach; each member may stay empty.
  MainWindowPlugins& Plugins() override { return *plugins_; }
  /// The nerve canals of the loaded data set: one for the window's life, shared with the CT page.
  NerveManager* GetNerveManager() const override { return nerves_.get(); }
  /// The planted implants of the loaded data set: one for the window's life, shared with the
  /// CT page and the 2D page's implant tool.
  ImplantManager* GetImplantManager() const override { return implants_.get(); }
  /// The implant library, planted list and bone density dialogs, made with the window.
  ImplantDialogs* GetImplantDialogs() const { return implantDialogs_.get(); }
  void RefreshImplantList() override;
  void PlantToothOutline(double x1, double y1, double x2, double y2) override;
  /// The pages through their interfaces; null for a page that does not implement one.
  ICtPage* CtPage() const override;
  I2DPage* Page2D() const;
  IFilmPage* FilmPage() const;

  // State the tests and the later parts read.
  CTabCtrl* GetTabControl() const { return tab_; }
  CTextProgressCtrl* GetProgressCtrl() const { return progress_; }
  TabPageDialog* GetCtPage() const { return page3D_.get(); }
  TabPageDialog* Get2DPage() const { return page2D_.get(); }
  TabPageDialog* GetFilmPage() const { return pageFilm_.get(); }
  HistoryList& GetHistoryList(int list);  ///< kHistory...; pan curves for any other value
  ThreadId GetRenderThreadId() const { return renderThreadId_; }
  bool IsRenderThreadRunning() const { return renderThread_.Running(); }

  /// Changes of the 3D scene that the UI thread makes while the render thread may build it.
  enum Scene3DChange { kScene3DInverse, kScene3DClipping, kScene3DTransferFunctions };
  /// False from the post of UM_RENDER_INIT_3D until UM_3D_ACTORS_READY is handled: the render
  /// thread owns the volume mappers and properties then.
  bool Is3DSceneReady() const { return scene3DReady_; }
  /// The render thread was asked to build the scene (UM_RENDER_INIT_3D posted).
  void Mark3DSceneBuilding() { scene3DReady_ = false; }
  /// A CT volume's 3D scene waits for the three first slices (see kScene3DTimerId).
  bool Is3DSceneWaiting() const { return scene3DWaiting_; }
  /// Runs change now when the scene is ready, else keeps it (the latest of its kind) for
  /// UM_3D_ACTORS_READY, which runs the kept changes before the scene's first frame.
  void Change3DScene(Scene3DChange kind, std::function<void()> change);
  /// The volume taken from the last UM_DATA_LOADED (centred on the origin), or null.
  vtkImageData* GetVolume() const override;
  const zect::zd::DataReadJob& GetReadJob() const { return readJob_; }
  vtkZeSmartVolumeMapper* GetSmartMapper() const;
  /// The text actor (holding no text) that the tool panel adds to the slice views.
  vtkProp* GetSliceViewText() const;
  vtkGPUVolumeRayCastMapper* GetGpuMapper() const;
  /// The 3D view's pipeline objects for the 3D view control: the volume of VR and MIP, its
  /// property of render type 0 (VR) or 1 (MIP), the surface actor.
  vtkVolume* GetSmartVolume() const;
  vtkVolumeProperty* GetVolumeProperty(int renderType) const;
  vtkActor* GetSurfaceActor() const;

 protected:
  void OnInitDialog() override;
  /// Enter, Escape and the dialog manager's IDOK / IDCANCEL never close the window.
  void OnOK() override {}
  void OnCancel() override {}
  /// WM_CLOSE and command 57665: the quit dialog decides.
  void OnClose() override;
  void OnTimer(UINT timerId) override;
  /// The three fatal messages: message box, exit code 1.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void resizeEvent(QResizeEvent* event) override;
  /// Takes the keyboard focus; tells the 2D page's lens tool the cursor hovers.
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void BuildVolumePipeline();
  /// The graphics memory measured beside the data read (waited for) to both volume mappers.
  void ApplyDisplayMemory();
  void MapPrivateMessages();
  void StartRenderThread();
  void StopWorkers();
  /// Tab control and pages.
  void Init();
  void LayoutControls();
  void InitToolTip();
  void ApplyInitialPrintChecks();

  LRESULT OnDataLoaded(WPARAM wParam, LPARAM lParam);
  /// Tells the project archive of the loaded data set (services_.projectArchive).
  void TellProjectArchive();
  /// File > Save and save-and-quit: the implant project of the loaded data set.
  void SaveProject();
  /// Asks the render thread for the waiting 3D scene.
  void Start3DScene();
  LRESULT OnLoadProgress(WPARAM wParam, LPARAM lParam);
  LRESULT OnProgress(WPARAM wParam, LPARAM lParam);
  LRESULT OnProgressWaitText(WPARAM wParam, LPARAM lParam);
  LRESULT OnRenderAllViews(WPARAM wParam, LPARAM lParam);
  LRESULT On3DActorsReady(WPARAM wParam, LPARAM lParam);
  LRESULT On3DRenderMode(WPARAM wParam, LPARAM lParam);
  LRESULT On3DAppearanceChanged(WPARAM wParam, LPARAM lParam);
  LRESULT OnIsoSurface(WPARAM wParam, LPARAM lParam);
  LRESULT OnStlObjectChanged(WPARAM wParam, LPARAM lParam);
  LRESULT OnBiteModelBuild(WPARAM wParam, LPARAM lParam);
  LRESULT OnBiteModelSplit(WPARAM wParam, LPARAM lParam);
  LRESULT OnHistoryRemove(WPARAM wParam, LPARAM lParam);
  // Relays of the planning tools.
  void MapPlanningRelays();
  LRESULT OnImplantChosen(WPARAM wParam, LPARAM lParam);
  /// The library's default implant becomes the one to plant, when it makes a body.
  void TakeDefaultImplant();
  LRESULT OnToolFinished(WPARAM wParam, LPARAM lParam);
  LRESULT OnHistoryAdd(WPARAM wParam, LPARAM lParam);

  void OnLanguageCommand(int index);

  MainWindowServices services_;

  // Controls (owned by their Qt parent, this window).
  CTabCtrl* tab_ = nullptr;
  CTextProgressCtrl* progress_ = nullptr;
  QPushButton* restoreButton_ = nullptr;
  // Before the pages: the manager outlives the CT page that keeps its pointer; the views it
  // draws into come before it.
  std::unique_ptr<MainWindowNerveViews> nerveViews_;
  std::unique_ptr<NerveManager> nerves_;
  std::unique_ptr<MainWindowImplantViews> implantViews_;
  std::unique_ptr<ImplantManager> implants_;
  std::unique_ptr<ImplantDialogs> implantDialogs_;
  std::unique_ptr<MainWindowOverlayRelays> overlayRelays_;
  std::unique_ptr<TabPageDialog> page3D_;
  std::unique_ptr<TabPageDialog> page2D_;
  std::unique_ptr<TabPageDialog> pageFilm_;

  // In client-area coordinates: a widget position adds GetClientRect().topLeft(), as the
  // menu bar takes the top of the window.
  struct Layout {
    int panelLeft = 0, panelTop = 0, panelRight = 0, panelBottom = 0;
    int tabTop = 0, tabWidth = 0, tabHeight = 0;
  } layout_{};

  int loadSliceCount_ = 0;
  int progressUpper_ = 0;

  zect::zd::DataReadJob readJob_;
  std::unique_ptr<ReadSplash> readSplash_;
  std::thread readThread_;
  bool readStarted_ = false;
  std::mutex readGateMutex_;  ///< with readGate_: a reader still waiting for its time wakes
  std::condition_variable readGate_;  ///< when the window goes

  HistoryList panHistory_{10};
  HistoryList nerveHistory_{10};
  HistoryList implantHistory_{30};
  std::wstring patientText_;

  // The 3D view's volume pipeline and filters.
  vtkSmartPointer<vtkImageData> volume_;
  int volumeDimensions_[3] = {0, 0, 0};
  vtkSmartPointer<vtkImageChangeInformation> centreOnOrigin_;
  vtkSmartPointer<vtkVolume> smartVolume_;
  vtkSmartPointer<vtkZeSmartVolumeMapper> smartMapper_;
  vtkSmartPointer<vtkVolumeProperty> volumeProperty_;
  vtkSmartPointer<vtkVolumeProperty> volumePropertyMip_;
  vtkSmartPointer<vtkGPUVolumeRayCastMapper> gpuMapper_;
  vtkSmartPointer<vtkVolume> gpuVolume_;
  vtkSmartPointer<vtkActor> surfaceActor_;
  vtkSmartPointer<vtkVolume> extraVolumeProp_;  ///< set by the 3D view control
  vtkSmartPointer<vtkImageShrink3D> shrink_;
  vtkSmartPointer<vtkImageGaussianSmooth> gaussian_;
  vtkSmartPointer<vtkZeTextActorChinese> sliceViewText_;
  vtkSmartPointer<vtkImageAnisotropicDiffusion2D> diffusion2D_;
  vtkSmartPointer<vtkImageAnisotropicDiffusion3D> diffusion3D_;
  int renderMode3D_ = 0;
  int interactionMode_ = kViewModeNone;

  std::unique_ptr<IToolPanel> toolPanel_;
  /// The page ShowTabPage showed last (null before the first).
  TabPageDialog* shownPage_ = nullptr;
  std::unique_ptr<I3DViewControl> view3D_;
  std::unique_ptr<IMeasureTools> measureTools_;  ///< let go by the CT page, then reset first
  std::unique_ptr<IContrastEnhancement> contrast_;
  std::unique_ptr<MainWindowPlugins> plugins_;

  /// The thresholds of the last CT volume; joined at quit.
  volume3d::VolumeThresholdWorker thresholds_;

  bool scene3DReady_ = true;
  bool scene3DWaiting_ = false;
  std::map<Scene3DChange, std::function<void()>> pending3DChanges_;

  /// Threads for the CT page's reslice threads, made before the GL driver starts loading
  /// (OnInitDialog); the ones not taken end with the window.
  std::unique_ptr<plat::SpareThreads> spareThreads_;

  // Declared last: its loop ends (and is joined) before the objects above go.
  plat::MessageThread renderThread_{"Do_3D_Render"};
  ThreadId renderThreadId_ = 0;
};
