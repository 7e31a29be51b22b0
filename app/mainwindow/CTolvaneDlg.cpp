#include "app/mainwindow/CTolvaneDlg.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QResizeEvent>

#include <atomic>

#include <vtkActor.h>
#include <vtkGPUVolumeRayCastMapper.h>
#include <vtkImageAnisotropicDiffusion2D.h>
#include <vtkImageAnisotropicDiffusion3D.h>
#include <vtkImageChangeInformation.h>
#include <vtkImageData.h>
#include <vtkImageGaussianSmooth.h>
#include <vtkImageShrink3D.h>
#include "views/volume/vtkZeSmartVolumeMapper.h"
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include "basics/AppGlobals.h"
#include "basics/LanguageText.h"
#include "basics/StudyInfo.h"
#include "app/mainwindow/CTabCtrl.h"
#include "app/mainwindow/MainMenu.h"
#include "app/mainwindow/MainWindowImplantViews.h"
#include "app/mainwindow/MainWindowNerveViews.h"
#include "app/mainwindow/MainWindowOverlayRelays.h"
#include "app/mainwindow/MainWindowToolTips.h"
#include "app/mainwindow/ModeLabelClick.h"
#include "app/mainwindow/ProjectSolution.h"
#include "widgets/ToolTable.h"
#include "app/mainwindow/ReadSplash.h"
#include "ports/TabPageDialog.h"
#include "app/mainwindow/ToolPanel.h"
#include "app/ui/CCQuitDlg.h"
#include "app/ui/CSimpleSplashWnd.h"
#include "basics/ui/CTextProgressCtrl.h"
#include "basics/ui/DialogLanguage.h"
#include "basics/AppPaths.h"
#include "implant/ImplantManager.h"
#include "implant/ui/ImplantDialogs.h"
#include "panorama/NerveManager.h"
#include "platform/core/MessageBus.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/Trace.h"
#include "platform/core/WinTypes.h"
#include "platform/ui/MenuTemplate.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/QtMessageBus.h"
#include "views/text/vtkZeTextActorChinese.h"
#include "views/ui/vtkMFCWindowZE.h"

namespace {

// The CT page's three reslice threads.
constexpr int kPageWorkerThreads = 3;
constexpr int kToolTipAutoPopMs = 3000;

QString LangText(const wchar_t* key) { return QString::fromStdWString(LoadLangString(key)); }

}  // namespace

CTolvaneDlg::CTolvaneDlg(MainWindowServices services, plat::WindowBase* parent)
    : plat::Dialog(IDD, parent), services_(std::move(services)) {
  const MainWindowServices defaults = MainWindowServices::Default();
  if (!services_.askQuit) services_.askQuit = defaults.askQuit;
  if (!services_.configFilePath) services_.configFilePath = defaults.configFilePath;
  if (!services_.readData) services_.readData = defaults.readData;
  if (!services_.exitProcess) services_.exitProcess = defaults.exitProcess;
  if (!services_.makePage) services_.makePage = defaults.makePage;

  setWindowTitle(QStringLiteral("Tolvane"));
  tab_ = new CTabCtrl(this, kTabControlId);
  progress_ = new CTextProgressCtrl(this, kProgressId);
  progress_->hide();
  restoreButton_ = new QPushButton(QStringLiteral("Reset"), this);
  BindButton(kRestoreButtonId, restoreButton_);

  BuildVolumePipeline();
  MapPrivateMessages();
  MapCommand(ID_APP_EXIT, [this] { OnClose(); });
  MapCommand(ID_SAVE_IMPLANTS, [this] { SaveProject(); });
  for (int index = 0; index <= 3; ++index)
    MapCommand(ID_L_CHINESE + index, [this, index] { OnLanguageCommand(index); });
  plugins_ = std::make_unique<MainWindowPlugins>();
  nerveViews_ = std::make_unique<MainWindowNerveViews>(*this);
  nerves_ = std::make_unique<NerveManager>(*nerveViews_);
  implantViews_ = std::make_unique<MainWindowImplantViews>(*this);
  implants_ = std::make_unique<ImplantManager>(*implantViews_);
  implantDialogs_ = std::make_unique<ImplantDialogs>(
      *this, AppPaths::GetInstallRoot(),
      services_.configFilePath ? services_.configFilePath() : AppPaths::GetConfigFilePath());
  // Until another is chosen, the place button plants the default implant.
  TakeDefaultImplant();
  overlayRelays_ = std::make_unique<MainWindowOverlayRelays>(*this);
  overlayRelays_->Map();
  toolPanel_ = std::make_unique<ToolPanel>(*this);
  setMouseTracking(true);
  tab_->SetOnSelChange([this] { ShowTabPage(-1); });
  vtkMFCWindowZE::SetModeLabelCallback(&mainwindow::CycleViewModeCallback);
}

CTolvaneDlg::~CTolvaneDlg() {
  // No data set is loaded any more: a crash from here on sets no plan aside.
  if (services_.projectArchive) services_.projectArchive({});
  // The workers use this window's pipeline objects and handle: they end first.
  StopWorkers();
  // The CT page borrows the measurement tools' list and walks it when its grid cells go: it
  // lets go of the list before the tools go. The tools go while the pages are still there,
  // as their widgets sit on the pages' views.
  if (ICtPage* page = CtPage()) page->ReleaseMeasurementLists();
  measureTools_.reset();
}

void CTolvaneDlg::BuildVolumePipeline() {
  const AppSettings& settings = StudyInfo.Settings;
  // Every loaded volume is re-centred on the world origin.
  centreOnOrigin_ = vtkSmartPointer<vtkImageChangeInformation>::New();
  centreOnOrigin_->CenterImageOn();

  // 64-bit: 2048 MB and more would wrap in a 32-bit product.
  const vtkIdType memoryBytes = settings.DisplayMemoryBytes();
  smartVolume_ = vtkSmartPointer<vtkVolume>::New();
  smartMapper_ = vtkSmartPointer<vtkZeSmartVolumeMapper>::New();
  smartMapper_->SetMaxMemoryInBytes(memoryBytes);
  smartMapper_->SetMaxMemoryFraction(settings.DISPLAY_MEMORY_RADIO);
  smartMapper_->SetInterpolationMode(1);
  smartMapper_->SetInteractiveUpdateRate(60.0);
  smartMapper_->SetRequestedRenderMode(0);
  smartMapper_->SetGPURenderRes(settings.LOD_LEVEL);
  smartVolume_->SetMapper(smartMapper_);

  volumeProperty_ = vtkSmartPointer<vtkVolumeProperty>::New();
  volumePropertyMip_ = vtkSmartPointer<vtkVolumeProperty>::New();
  for (vtkVolumeProperty* property : {volumeProperty_.Get(), volumePropertyMip_.Get()}) {
    property->SetInterpolationTypeToLinear();
    property->ShadeOn();
    property->IndependentComponentsOn();
  }

  gpuMapper_ = vtkSmartPointer<vtkGPUVolumeRayCastMapper>::New();
  gpuMapper_->SetMaxMemoryInBytes(memoryBytes);
  gpuMapper_->SetMaxMemoryFraction(settings.DISPLAY_MEMORY_RADIO);
  gpuVolume_ = vtkSmartPointer<vtkVolume>::New();
  gpuVolume_->SetMapper(gpuMapper_);
  surfaceActor_ = vtkSmartPointer<vtkActor>::New();

  shrink_ = vtkSmartPointer<vtkImageShrink3D>::New();
  gaussian_ = vtkSmartPointer<vtkImageGaussianSmooth>::New();
  renderMode3D_ = settings.CurrentRenderType3D;
  sliceViewText_ = vtkSmartPointer<vtkZeTextActorChinese>::New();
  diffusion2D_ = vtkSmartPointer<vtkImageAnisotropicDiffusion2D>::New();
  diffusion3D_ = vtkSmartPointer<vtkImageAnisotropicDiffusion3D>::New();
}

void CTolvaneDlg::ApplyDisplayMemory() {
  if (services_.queryDisplayCard) services_.queryDisplayCard();
  const vtkIdType memoryBytes = StudyInfo.Settings.DisplayMemoryBytes();
  smartMapper_->SetMaxMemoryInBytes(memoryBytes);
  gpuMapper_->SetMaxMemoryInBytes(memoryBytes);
}

void CTolvaneDlg::MapPrivateMessages() {
  const auto bind = [this](UINT message, LRESULT (CTolvaneDlg::*handler)(WPARAM, LPARAM)) {
    MapMessage(message, [this, handler](WPARAM w, LPARAM l) { return (this->*handler)(w, l); });
  };
  bind(UM_DATA_LOADED, &CTolvaneDlg::OnDataLoaded);
  MapMessage(UM_LOAD_SOLUTION, [this](WPARAM, LPARAM) -> LRESULT {
    // The page posts this once its first slices are shown: the 3D scene's turn.
    Start3DScene();
    // A plan that crashes the load must not be loaded again by the restart.
    TellProjectArchive();
    if (services_.loadSolution) services_.loadSolution();
    return 1;
  });
  bind(UM_LOAD_PROGRESS, &CTolvaneDlg::OnLoadProgress);
  bind(UM_PROGRESS, &CTolvaneDlg::OnProgress);
  bind(UM_PROGRESS_WAIT_TEXT, &CTolvaneDlg::OnProgressWaitText);
  bind(UM_RENDER_ALL_VIEWS, &CTolvaneDlg::OnRenderAllViews);
  bind(UM_3D_ACTORS_READY, &CTolvaneDlg::On3DActorsReady);
  bind(UM_3D_RENDER_MODE, &CTolvaneDlg::On3DRenderMode);
  bind(UM_3D_APPEARANCE_CHANGED, &CTolvaneDlg::On3DAppearanceChanged);
  bind(UM_ISO_SURFACE, &CTolvaneDlg::OnIsoSurface);
  bind(UM_STL_OBJECT_CHANGED, &CTolvaneDlg::OnStlObjectChanged);
  bind(UM_BITE_MODEL_BUILD, &CTolvaneDlg::OnBiteModelBuild);
  bind(UM_BITE_MODEL_SPLIT, &CTolvaneDlg::OnBiteModelSplit);
  bind(UM_HISTORY_REMOVE, &CTolvaneDlg::OnHistoryRemove);
  // The CT page has finished a curve, or another layout ended its drawing: the tool ends
  // through the table.
  MapMessage(UM_PAN_DRAW_DONE, [this](WPARAM, LPARAM) -> LRESULT {
    if (toolPanel_)
      toolPanel_->EndToolBy(tooltable::kRightClick | tooltable::kLayout, tooltable::kCurveDrawButton);
    return 1;
  });
  // A view's snapshot (lParam 0) or share (1) button.
  MapMessage(UM_VIEW_EXPORT, [this](WPARAM viewId, LPARAM share) -> LRESULT {
    if (plugins_->viewExport)
      plugins_->viewExport->SendViewToFilm(static_cast<int>(viewId), share != 0);
    return 1;
  });
  MapPlanningRelays();
}

void CTolvaneDlg::SetToolPanel(std::unique_ptr<IToolPanel> panel) { toolPanel_ = std::move(panel); }
bool CTolvaneDlg::Set3DViewControl(std::unique_ptr<I3DViewControl> control) {
  if (renderThread_.Running()) {
    plat::OutputDebugStringW(L"Set3DViewControl refused: the 3D render thread runs");
    return false;
  }
  view3D_ = std::move(control);
  return true;
}
void CTolvaneDlg::SetMeasureTools(std::unique_ptr<IMeasureTools> tools) {
  measureTools_ = std::move(tools);
}

vtkImageData* CTolvaneDlg::GetVolume() const { return volume_; }
vtkZeSmartVolumeMapper* CTolvaneDlg::GetSmartMapper() const { return smartMapper_; }
vtkProp* CTolvaneDlg::GetSliceViewText() const { return sliceViewText_; }
vtkGPUVolumeRayCastMapper* CTolvaneDlg::GetGpuMapper() const { return gpuMapper_; }
vtkVolume* CTolvaneDlg::GetSmartVolume() const { return smartVolume_; }
vtkVolumeProperty* CTolvaneDlg::GetVolumeProperty(int renderType) const {
  return renderType == 1 ? volumePropertyMip_ : volumeProperty_;
}
vtkActor* CTolvaneDlg::GetSurfaceActor() const { return surfaceActor_; }

void CTolvaneDlg::SetContrastEnhancement(std::unique_ptr<IContrastEnhancement> enhancement) {
  contrast_ = std::move(enhancement);
}

ICtPage* CTolvaneDlg::CtPage() const { return dynamic_cast<ICtPage*>(page3D_.get()); }
I2DPage* CTolvaneDlg::Page2D() const { return dynamic_cast<I2DPage*>(page2D_.get()); }
IFilmPage* CTolvaneDlg::FilmPage() const { return dynamic_cast<IFilmPage*>(pageFilm_.get()); }

HistoryList& CTolvaneDlg::GetHistoryList(int list) {
  switch (list) {
    case kHistoryNerves: return nerveHistory_;
    case kHistoryImplants: return implantHistory_;
    default: return panHistory_;
  }
}

void CTolvaneDlg::StartRenderThread() {
  plat::OutputDebugStringW(L"CreateThread(Do_3D_Render)");
  const HWND window = GetSafeHwnd();
  I3DViewControl* view3D = view3D_.get();
  renderThreadId_ = renderThread_.Start([window, view3D](const plat::ThreadMessage& message) {
    if (message.message != UM_RENDER_INIT_3D) return;
    plat::OutputDebugStringW(L"pDlg->Init3DActor();");
    if (view3D) view3D->Init3DActor();
    plat::PostMessage(window, UM_3D_ACTORS_READY, 0, 0);
  });
}

void CTolvaneDlg::StopWorkers() {
  renderThread_.Stop();
  thresholds_.Join();
  // The CT page's reslice threads send to the page: they end before any page goes.
  if (ICtPage* page = CtPage()) page->StopSliceThreads();
  if (readThread_.joinable()) {
    // A long read ends at its next file instead of keeping the process (and its lock).
    {
      std::lock_guard lock(readGateMutex_);
      readJob_.Cancelled = true;
    }
    readGate_.notify_all();
    // The reader may be waiting for the UI thread (its splash): keep serving it.
    std::thread& reader = readThread_;
    if (plat::MessageBus* bus = plat::CurrentMessageBus()) {
      auto finished = std::make_shared<std::atomic<bool>>(false);
      std::thread joiner([&reader, finished] {
        reader.join();
        finished->store(true);
      });
      bus->WaitServing([&finished] { return finished->load(); });
      joiner.join();
    } else {
      reader.join();
    }
  }
}

void CTolvaneDlg::OnInitDialog() {
  // Step 1: the icon (resource 128) is the program's own; nothing to set on Linux.
  StartRenderThread();
  // The CT page starts its reslice threads while the driver loads: made now, they need not
  // wait for the loader.
  spareThreads_ = std::make_unique<plat::SpareThreads>(kPageWorkerThreads);
  if (services_.startGlDriverLoad) services_.startGlDriverLoad();

  auto splash = std::make_unique<CSimpleSplashWnd>(this, CSimpleSplashWnd::kSplashBitmap);
  splash->SetText(L"Initializing the Render Window ...");

  // Without a window manager nothing maximises a window: it takes the screen's work area.
  if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
  ShowWindow(SW_SHOWMAXIMIZED);
  Init();

  splash->SetText(L"Creating the user interface ...");
  if (toolPanel_) toolPanel_->InitToolBar();
  splash->SetText(L"Creating the user interface ...");
  splash->DestroyWindow();

  InitToolTip();

  const UINT timerResult = SetTimer(kStartTimerId, kStartTimerMs);
  plat::OutputDebugStringW(L"SetTimer(12345,300,NULL)返回值:" + std::to_wstring(timerResult));
  // The read itself begins when the timer is due, on its own thread: a UI turn that spans that
  // time (the views' first frames) no longer holds it back.
  if (timerResult != 0)
    StartReadingData(DataFolderPath,
                     std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimerMs));

  ApplyDialogLanguage(this, IDD);
  RegisterMainMenu();
  SetMenu(plat::LoadMenu(IDR_MAIN_MENU, this));
  LayoutControls();  // the menu bar takes the top of the client area
  InitMenuText(GetMenu(), CephAnalysisAvailable());
  ApplyInitialPrintChecks();
  ApplyMenuChecks(GetMenu(), StudyInfo.LANGUAGE);

  if (toolPanel_) toolPanel_->InitGroups();

  MainWindowReady.store(1);
}

void CTolvaneDlg::ApplyInitialPrintChecks() {
  plat::Menu print = GetMenu().GetSubMenu(kMenuPrint);
  if (print.IsNull()) return;
  print.CheckMenuItem(ID_SHOW_RULER, MF_BYCOMMAND | MF_CHECKED);
  print.CheckMenuItem(ID_PRINT_REVERSE_BG, MF_BYCOMMAND | MF_UNCHECKED);
  print.CheckMenuItem(ID_PRINT_CEPH_REALSIZE, MF_BYCOMMAND | MF_CHECKED);
  print.CheckMenuItem(ID_PRINT_PAN_REALSIZE, MF_BYCOMMAND | MF_CHECKED);
}

void CTolvaneDlg::Init() {
  LayoutControls();
  tab_->SetPadding(30, 10);
  tab_->SetMinTabWidth(80);
  tab_->InsertItem(0, LangText(L"ID_TABITEM_VIEW"));
  tab_->InsertItem(1, LangText(L"ID_TABITEM_PRINT"));

  page3D_ = services_.makePage(TabPageDialog::IDD_CT_PAGE, tab_);
  // The page keeps the manager from before its window exists.
  if (ICtPage* page = CtPage()) {
    page->SetNerveManager(nerves_.get());
    page->SetImplantManager(implants_.get());
  }
  if (!page3D_->Create())
    plat::MessageBox(GetSafeHwnd(), QStringLiteral("create 3d dialog error!"), QString(), MB_OK);
  pageFilm_ = services_.makePage(TabPageDialog::IDD_FILM_PAGE, tab_);
  pageFilm_->Create();
  page2D_ = services_.makePage(TabPageDialog::IDD_2D_PAGE, tab_);
  page2D_->Create();
  if (I2DPage* page = Page2D()) {
    page->SetImplantPlacer([this](double x, double y, double z) {
      const double world[3] = {x, y, z};
      implants_->AddImplant(world);
    });
  }
  page3D_->ShowWindow(SW_SHOW);
  pageFilm_->ShowWindow(SW_HIDE);
  page2D_->ShowWindow(SW_HIDE);
  LayoutControls();

  progress_->hide();
  if (view3D_) view3D_->SetupVoiBox();
}

void CTolvaneDlg::LayoutControls() {
  const QRect client = GetClientRect();
  const int width = client.width();
  const int height = client.height();
  layout_.panelLeft = width - 148;
  layout_.panelTop = 0;
  layout_.panelRight = width;
  layout_.panelBottom = height - 30;
  layout_.tabTop = 0;
  layout_.tabWidth = width - 168;
  layout_.tabHeight = height - 30;

  tab_->setGeometry(client.left(), client.top() + layout_.tabTop, std::max(0, layout_.tabWidth),
                    std::max(0, layout_.tabHeight));
  restoreButton_->setGeometry(client.left() + layout_.tabWidth - 83,
                              client.top() + layout_.tabTop + 6, 60, 24);
  restoreButton_->raise();
  progress_->setGeometry(client.left(), client.top() + height - 25, width, 20);
  const QRect pageArea = tab_->PageArea();
  for (TabPageDialog* page : {page3D_.get(), page2D_.get(), pageFilm_.get()})
    if (page) page->setGeometry(pageArea);
}

void CTolvaneDlg::resizeEvent(QResizeEvent* event) {
  plat::Dialog::resizeEvent(event);
  LayoutControls();
}

void CTolvaneDlg::InitToolTip() {
  for (const MainWindowToolTip& tip : kMainWindowToolTips) {
    if (QWidget* control = GetDlgItem(tip.controlId)) {
      control->setToolTip(LangText(tip.key));
      control->setToolTipDuration(kToolTipAutoPopMs);
    }
  }
}

void CTolvaneDlg::UpdateTitle() {
  SetWindowText(QString::fromStdWString(LoadLangString(L"IDD102_Title") + patientText_));
}

void CTolvaneDlg::ShowTabPage(int index) {
  if (index == 0 || index == 1) tab_->SetCurSel(index);
  TabPageDialog* shown = tab_->GetCurSel() == 1              ? pageFilm_.get()
                         : StudyInfo.DataKind != kDataKindCT ? page2D_.get()
                                                             : page3D_.get();
  // The page that stays is not hidden on the way: its GL views would be unmapped and drawn
  // again for nothing.
  for (TabPageDialog* page : {page3D_.get(), page2D_.get(), pageFilm_.get()})
    if (page && page != shown) page->ShowWindow(SW_HIDE);
  ICtPage* ctPage = CtPage();
  if (ctPage) ctPage->SetCursorWidgetEnabled(false);
  // The tools of the page left end with it: none stays shown in use with nothing to act on.
  if (shownPage_ && shown != shownPage_ && toolPanel_) toolPanel_->EndTools(tooltable::kPage);
  shownPage_ = shown;
  if (measureTools_) measureTools_->CancelTool();

  if (tab_->GetCurSel() == 1) {
    if (toolPanel_) toolPanel_->ShowPanelGroups(2);
    if (pageFilm_) pageFilm_->ShowWindow(SW_SHOW);
  } else if (StudyInfo.DataKind != kDataKindCT) {
    if (toolPanel_) toolPanel_->ShowPanelGroups(1);
    if (page2D_) page2D_->ShowWindow(SW_SHOW);
  } else {
    if (toolPanel_) {
      toolPanel_->ResetMeasureButtons();
      toolPanel_->ShowPanelGroups(0);
    }
    if (page3D_) page3D_->ShowWindow(SW_SHOW);
    if (ctPage) {
      ctPage->SetCursorWidgetEnabled(true);
      ctPage->Attach3DView();
      ctPage->UpdatePanCurveWidget();
    }
  }
  if (toolPanel_) toolPanel_->EnablePanelControls();
}

void CTolvaneDlg::TellProjectArchive() {
  if (services_.projectArchive) services_.projectArchive(ProjectArchivePath());
}

void CTolvaneDlg::SaveProject() {
  TellProjectArchive();
  if (services_.saveSolution) services_.saveSolution();
}

void CTolvaneDlg::OnClose() {
  const int answer = services_.askQuit ? services_.askQuit(this) : kQuitStay;
  if (answer == kQuitSave) {
    // The settings are written whatever the project save reported.
    SaveProject();
    if (services_.writeConfig) services_.writeConfig();
  } else if (answer != kQuitDiscard) {
    return;
  }
  plat::Dialog::OnCancel();
}
