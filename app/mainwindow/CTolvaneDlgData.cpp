// The main window's data road: the start timer, the reading thread, the loaded data set,
// the fatal failures, and the small handlers of its own messages.
#include "app/mainwindow/CTolvaneDlg.h"

#include <QString>

#include <algorithm>

#include <vtkImageChangeInformation.h>
#include <vtkImageData.h>
#include <vtkRenderer.h>
#include <vtkVolume.h>

#include "basics/AppConfig.h"
#include "basics/AppGlobals.h"
#include "basics/CfgFile.h"
#include "basics/LanguageText.h"
#include "basics/StudyInfo.h"
#include "app/mainwindow/CTabCtrl.h"
#include "app/mainwindow/MainMenu.h"
#include "ports/CtPagePort.h"
#include "ports/FilmPort.h"
#include "ports/XrayPagePort.h"
#include "app/mainwindow/ReadSplash.h"
#include "ports/TabPageDialog.h"
#include "app/mainwindow/WindowLevelParams.h"
#include "basics/ui/CTextProgressCtrl.h"
#include "data/CurrentVolume.h"
#include "widgets/ToolTable.h"
#include "implant/ImplantManager.h"
#include "panorama/NerveManager.h"
#include "platform/core/MessageBus.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/Threads.h"
#include "platform/core/Trace.h"
#include "platform/ui/MessageBox.h"
#include "ports/IsoSurfaceValues.h"

namespace {

/// The language key of a fatal message, or null for any other message.
const wchar_t* FatalMessageKey(UINT message) {
  switch (message) {
    case UM_DATA_DIR_FAILED: return L"ID_MSG_DCM_OPEN_DIR_FAIL";
    case UM_DATA_READ_FAILED: return L"ID_MSG_DCM_READ_FILE_FAIL";
    case UM_GPU_MEMORY_FAILED: return L"ID_MSG_GPU_MALLOC_FAIL";
    default: return nullptr;
  }
}

}  // namespace

void CTolvaneDlg::OnTimer(UINT timerId) {
  plat::OutputDebugStringW(L"OnTimer ID:" + std::to_wstring(timerId));
  if (timerId == kScene3DTimerId) Start3DScene();
  // The read itself was set off with the timer and began at its time (OnInitDialog); the tick
  // asks the graphics adapter beside it, once. The volume mappers take its answer with the data.
  if (timerId != kStartTimerId || !KillTimer(kStartTimerId)) return;
  if (readStarted_ && services_.startDisplayCardQuery) services_.startDisplayCardQuery();
}

void CTolvaneDlg::StartReadingData(const std::wstring& folder,
                                   std::chrono::steady_clock::time_point notBefore) {
  // A data set is read once per run; the job and the window outlive the thread.
  if (folder.empty() || readStarted_) return;
  plat::OutputDebugStringW(folder);
  readStarted_ = true;
  readJob_.ReadFolderPath = folder;
  readJob_.MainWindow = GetSafeHwnd();
  if (!readSplash_) readSplash_ = std::make_unique<ReadSplash>(this);
  readJob_.Splash = readSplash_.get();
  CurrentWindowLevel.Center = -1;  // the reader takes the file's own window
  CurrentWindowLevel.Width = -1;
  readJob_.Cancelled = false;
  readThread_ = std::thread([this, notBefore] {
    const plat::ThreadSignalStack signalStack;
    {
      std::unique_lock lock(readGateMutex_);
      readGate_.wait_until(lock, notBefore, [this] { return readJob_.Cancelled.load(); });
    }
    if (!readJob_.Cancelled) services_.readData(readJob_);
  });
}

LRESULT CTolvaneDlg::OnDataLoaded(WPARAM wParam, LPARAM lParam) {
  ApplyDisplayMemory();
  patientText_ = StudyInfo.PatientName + L"__" + StudyInfo.PatientID + L"__" + StudyInfo.SeriesDate;
  UpdateTitle();

  if (wParam != 0) {
    // A new data set starts without the tools, nerves, implants and measurements of the last
    // one; its project fills them again.
    if (toolPanel_) toolPanel_->EndTools(tooltable::kLoad);
    nerves_->Reset();
    implants_->Reset();
    RefreshImplantList();  // an open list must not show the last patient's implants
    if (measureTools_) measureTools_->RemoveAll();
    vtkSmartPointer<vtkImageData> loaded = zect::zd::VolumeFromMessageParam(wParam);
    centreOnOrigin_->SetInputData(loaded);
    centreOnOrigin_->Update();
    volume_ = centreOnOrigin_->GetOutput();
    // The new data set's project archive is the one a crash sets aside from now on.
    TellProjectArchive();
  }
  if (volume_) volume_->GetDimensions(volumeDimensions_);
  if (toolPanel_) toolPanel_->InitWindowLevelSlider();

  const int dataKind = StudyInfo.DataKind;
  const AppSettings& settings = StudyInfo.Settings;
  if (pageFilm_) plat::SendMessage(pageFilm_->GetSafeHwnd(), UM_FILM_DATA_KIND, dataKind, 0);

  plat::Menu menu = GetMenu();
  const auto check = [&menu](UINT item, bool on) {
    menu.CheckMenuItem(item, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
  };
  // Each page gets a reference of its own to take over, as the window got one from the reader.
  const auto sendVolume = [this, lParam](TabPageDialog* page) {
    plat::SendMessage(page->GetSafeHwnd(), UM_DATA_LOADED, zect::zd::VolumeToMessageParam(volume_),
                      lParam);
  };
  if (dataKind != kDataKindCT) {
    scene3DWaiting_ = false;  // no scene for a 2D image
    KillTimer(kScene3DTimerId);
    if (page2D_) {
      sendVolume(page2D_.get());
      plat::SendMessage(page2D_->GetSafeHwnd(), UM_2D_WINDOW_LEVEL,
                        mainwindow::WindowWidthParam(CurrentWindowLevel.Width),
                        mainwindow::WindowCentreParam(CurrentWindowLevel.Center));
    }
    ShowTabPage(0);
    check(ID_SHOW_RULER, settings.PRINT_SHOW_RULER_2D);
    check(ID_PRINT_REVERSE_BG, settings.PRINT_REVERSE_BG_2D);
    check(ID_PRINT_CEPH_REALSIZE, settings.PRINT_CEPH_REALSIZE);
    check(ID_PRINT_PAN_REALSIZE, settings.PRINT_PAN_REALSIZE);
  } else {
    // The scene's build takes seconds of every core, the thresholds a fraction of one: both
    // wait until the three first slices are shown, which they would otherwise delay.
    scene3DWaiting_ = true;
    SetTimer(kScene3DTimerId, kScene3DLatestStartMs);
    if (page3D_) sendVolume(page3D_.get());
    ShowTabPage(0);
    check(ID_SHOW_RULER, settings.PRINT_SHOW_RULER);
    check(ID_PRINT_REVERSE_BG, settings.PRINT_REVERSE_BG);
    plat::Menu print = menu.GetSubMenu(kMenuPrint);
    if (!print.IsNull()) {
      print.DeleteMenu(ID_PRINT_CEPH_REALSIZE, MF_BYCOMMAND);
      print.DeleteMenu(ID_PRINT_PAN_REALSIZE, MF_BYCOMMAND);
    }
  }
  if (IFilmPage* film = FilmPage())
    film->SetInvertedBackground(dataKind != kDataKindCT ? settings.PRINT_REVERSE_BG_2D
                                                        : settings.PRINT_REVERSE_BG);
  if (dataKind != kDataKindCephalometric) {
    plat::Menu options = menu.GetSubMenu(kMenuOptions);
    if (!options.IsNull()) options.DeleteMenu(ID_CEPH_ANALYSIS, MF_BYCOMMAND);
  }
  if (contrast_) contrast_->ReadPanContrastSettings();
  return 0;
}

LRESULT CTolvaneDlg::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const wchar_t* key = FatalMessageKey(message);
  if (!key) return plat::Dialog::DefWindowProc(message, wParam, lParam);
  ShowWindow(SW_HIDE);
  plat::MessageBox(GetSafeHwnd(), LoadLangString(key), LoadLangString(L"IDD102_Title"), MB_OK);
  if (message == UM_GPU_MEMORY_FAILED) {
    // The next start runs without the 3D model.
    CfgFile config(services_.configFilePath());
    config.WriteInt(kSectionCT3DView, L"SHOW_3D_MODEL", 0);
  }
  services_.exitProcess(1);
  return 0;
}

LRESULT CTolvaneDlg::OnLoadProgress(WPARAM wParam, LPARAM lParam) {
  loadSliceCount_ = static_cast<int>(lParam);
  progress_->SetRange(0, loadSliceCount_);
  progress_->SetPosCoalesced(static_cast<int>(wParam));
  progress_->setVisible(static_cast<LPARAM>(wParam) < lParam);
  return 1;
}

LRESULT CTolvaneDlg::OnProgress(WPARAM wParam, LPARAM lParam) {
  if (wParam == 0) {
    progress_->show();
    progress_->SetRange(1, static_cast<int>(lParam));
    progress_->SetPos(0);
  } else if (wParam == 1) {
    progress_->SetPos(static_cast<int>(lParam));
    int lower = 0;
    int upper = 0;
    progress_->GetRange(lower, upper);
    if (progress_->GetPos() == upper) progress_->hide();
  }
  return 1;
}

LRESULT CTolvaneDlg::OnProgressWaitText(WPARAM, LPARAM) {
  progress_->SetText(QStringLiteral("Please waiting ..."));
  return 1;
}

LRESULT CTolvaneDlg::OnRenderAllViews(WPARAM, LPARAM) {
  if (ICtPage* ctPage = CtPage()) ctPage->RenderViews();
  if (I2DPage* page2D = Page2D()) page2D->RenderViews();
  if (view3D_) view3D_->Render();
  return 0;
}

void CTolvaneDlg::Change3DScene(Scene3DChange kind, std::function<void()> change) {
  if (!change) return;
  if (scene3DReady_) {
    change();
    return;
  }
  pending3DChanges_[kind] = std::move(change);
}

void CTolvaneDlg::Start3DScene() {
  KillTimer(kScene3DTimerId);
  if (!scene3DWaiting_) return;
  scene3DWaiting_ = false;
  // The worker keeps its own reference: a newer volume cannot free the one it reads.
  if (volume_) thresholds_.Start(volume_);
  // The render thread builds the scene on the mappers: the UI thread leaves them alone.
  if (plat::PostThreadMessage(renderThreadId_, UM_RENDER_INIT_3D, 0, 0)) Mark3DSceneBuilding();
}

LRESULT CTolvaneDlg::On3DActorsReady(WPARAM, LPARAM) {
  scene3DReady_ = true;
  std::map<Scene3DChange, std::function<void()>> pending;
  pending.swap(pending3DChanges_);
  for (auto& [kind, change] : pending) change();
  if (view3D_ && view3D_->OnActorsReady()) return 1;
  vtkRenderer* renderer = view3D_ ? view3D_->Renderer() : nullptr;
  if (!renderer) return 1;
  if (extraVolumeProp_) renderer->AddViewProp(extraVolumeProp_);
  if (smartVolume_) renderer->AddViewProp(smartVolume_);
  view3D_->Render();
  return 1;
}

LRESULT CTolvaneDlg::On3DRenderMode(WPARAM wParam, LPARAM lParam) {
  if (view3D_) view3D_->OnRenderMode(static_cast<int>(wParam), lParam != 0);
  // The views ask for the mode in force (the occlusion pick works in CAD only).
  renderMode3D_ = StudyInfo.Settings.CurrentRenderType3D;
  return 1;
}

LRESULT CTolvaneDlg::On3DAppearanceChanged(WPARAM, LPARAM) {
  AppSettings& settings = StudyInfo.Settings;
  settings.MODEL_OPACITY_3D[2] =
      std::max(settings.MODEL_OPACITY_3D[2], settings.MODEL_OPACITY_3D[1]);
  if (toolPanel_)
    toolPanel_->SetOpacityInterval3D(settings.MODEL_OPACITY_3D[1], settings.MODEL_OPACITY_3D[2]);
  if (view3D_) view3D_->Rebuild3DTransferFunctions();
  return 1;
}

LRESULT CTolvaneDlg::OnIsoSurface(WPARAM wParam, LPARAM lParam) {
  const auto command = static_cast<int>(wParam);  // -1 travels as all ones
  if (command == 0 || command == 1) {
    // The message owns its copy of the pane's values: taken here, also without a 3D view.
    std::unique_ptr<IsoSurfaceValues> values = TakeIsoSurfaceValues(lParam);
    if (view3D_ && values) view3D_->OnIsoSurface(wParam, reinterpret_cast<LPARAM>(values.get()));
    return 1;
  }
  if (view3D_) view3D_->OnIsoSurface(wParam, lParam);
  return 1;
}

LRESULT CTolvaneDlg::OnStlObjectChanged(WPARAM wParam, LPARAM lParam) {
  if (view3D_) view3D_->OnStlObjectChanged(static_cast<int>(wParam), static_cast<int>(lParam));
  return 1;
}

LRESULT CTolvaneDlg::OnBiteModelBuild(WPARAM, LPARAM) {
  if (view3D_) view3D_->OnBiteModelBuild();
  return 0;
}

LRESULT CTolvaneDlg::OnBiteModelSplit(WPARAM, LPARAM) {
  if (view3D_) view3D_->OnBiteModelSplit();
  return 0;
}

LRESULT CTolvaneDlg::OnHistoryRemove(WPARAM wParam, LPARAM lParam) {
  if (lParam < 0) return 0;
  if (wParam != kHistoryPanCurves && wParam != kHistoryNerves && wParam != kHistoryImplants)
    return 1;
  GetHistoryList(static_cast<int>(wParam)).Remove(static_cast<int>(lParam));
  return 1;
}
