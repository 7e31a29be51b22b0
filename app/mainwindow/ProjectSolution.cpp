/*
 * Loads and saves the implant project by connecting the main window's live objects to the archive
 * loader and saver. Place and store settings are read from StudyInfo at each call, so StudyInfo
 * must already describe the data set meant. The page, the managers and the measurement tools are
 * handed over as sinks when loading and as sources when saving. Progress, messages and change
 * notices come back through one user interface adapter that lives for a single call.
 */
#include "app/mainwindow/ProjectSolution.h"

#include <filesystem>
#include <memory>
#include <string>

#include "basics/AppPaths.h"
#include "basics/AppSettings.h"
#include "basics/LanguageText.h"
#include "basics/StudyInfo.h"
#include "app/mainwindow/CTolvaneDlg.h"
#include "ports/CtPagePort.h"
#include "ports/MeasurePort.h"
#include "app/ui/CSimpleSplashWnd.h"
#include "data/archive/MeasurementRecords.h"
#include "data/archive/SolutionLoader.h"
#include "data/archive/SolutionModels.h"
#include "data/archive/SolutionSaver.h"
#include "data/archive/SolutionUi.h"
#include "implant/ImplantManager.h"
#include "panorama/NerveManager.h"
#include "platform/core/Paths.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/TextCodec.h"
#include "platform/core/Trace.h"
#include "platform/ui/MessageBox.h"

namespace {

// Gives the loader and saver their texts, splash and notices. Nerve and implant changes are posted
// to the window, so their redraw does not run inside the load itself. The splash belongs to this
// object and goes with it at the latest.
class MainWindowSolutionUi : public SolutionUi {
 public:
  explicit MainWindowSolutionUi(CTolvaneDlg& window) : window_(window) {}
  std::wstring LangText(const char* key) override {
    // Widens the key char by char, which is right only for plain ASCII keys.
    const std::string narrow(key);
    return LoadLangString(std::wstring(narrow.begin(), narrow.end()));
  }
  // The splash says what runs while the window waits for the archive program.
  void ShowProgress(const std::wstring& text) override {
    // One splash serves successive progress texts; after HideProgress the next text creates a new
    // one.
    if (!splash_) splash_ = std::make_unique<CSimpleSplashWnd>(&window_, CSimpleSplashWnd::kSplashBitmap);
    splash_->SetText(text);
  }
  void HideProgress() override { splash_.reset(); }
  void ShowMessage(const std::wstring& text) override {
    plat::MessageBox(window_.GetSafeHwnd(), text, std::wstring(), MB_OK);
  }
  void NotifyNervesChanged(int viewId) override {
    plat::PostMessage(window_.GetSafeHwnd(), UM_NERVES_CHANGED, static_cast<WPARAM>(viewId), 0);
  }
  void NotifyImplantsChanged() override {
    plat::PostMessage(window_.GetSafeHwnd(), UM_IMPLANTS_CHANGED, 0, 0);
  }

 private:
  CTolvaneDlg& window_;
  std::unique_ptr<CSimpleSplashWnd> splash_;
};

// Describes where the current data set's project lives: the install root, its Bin folder, and the
// series UID and patient name as StudyInfo holds them now.
SolutionPlace CurrentPlace() {
  SolutionPlace place;
  place.installRoot = std::filesystem::path(plat::NativePath(AppPaths::GetInstallRoot()));
  place.binFolder = place.installRoot / "Bin";
  place.seriesInstanceUid = StudyInfo.SeriesInstanceUID;
  place.patientName = StudyInfo.PatientName;
  return place;
}

// Copies the store settings out of the application settings, so later changes to those do not
// reach a load or save already under way.
SolutionStoreConfig CurrentStores() {
  const AppSettings& s = StudyInfo.Settings;
  SolutionStoreConfig stores;
  stores.mode = s.SAVE_SOLUTION_IN_SERVER;
  stores.serverHost = s.NET_IP_ADDRESS;
  // A port of 0 or less leaves the default of SolutionStoreConfig in place.
  if (s.NET_IP_PORT > 0) stores.serverPort = s.NET_IP_PORT;
  stores.serverUser = s.MYSQL_USER;
  stores.serverPassword = s.MYSQL_PASSWORD;
  stores.shareServer = s.NET_SHARE_IP_ADDRESS;
  stores.shareName = s.NET_SHARE_HOST_DIR;
  stores.shareUser = s.NET_SHARE_USER;
  stores.sharePassword = s.NET_SHARE_PWD;
  stores.shareDriveLetter = s.NET_SHARE_LOCAL_DIRVER;
  return stores;
}

}  // namespace

// The answer follows StudyInfo, so it has to be asked again after another data set is loaded.
std::filesystem::path ProjectArchivePath() { return CurrentPlace().ArchivePath(); }

// Collects the receivers, runs the loader, then shows the curve and writes a trace line. Without a
// CT page the curve and position sinks are null.
void LoadProjectSolution(CTolvaneDlg& mainWindow) {
  ICtPage* page = mainWindow.CtPage();
  SolutionSinks sinks;
  sinks.pans = page ? page->GetPanCurveSink() : nullptr;
  sinks.positions = page ? page->GetPositionSink() : nullptr;
  sinks.nerves = mainWindow.GetNerveManager();
  sinks.implants = mainWindow.GetImplantManager();
  if (IMeasureTools* measure = mainWindow.GetMeasureTools())
    sinks.measurements = measure->GetMeasurementSink();
  // Declared before the loader, so the adapter is destroyed after it.
  MainWindowSolutionUi ui(mainWindow);
  const SolutionPlace place = CurrentPlace();
  SolutionLoader loader(place, CurrentStores(), ui);
  const SolutionLoadResult result = loader.Load(sinks, StudyInfo.DataKind);
  // The curve can be shown only once the loader has filled the page's sink, and only CT data has
  // this step.
  if (page && StudyInfo.DataKind == kDataKindCT) page->ShowLoadedPanCurve();
  // The trace tells which plan a run began with (after a crash: none).
  const IMeasureTools* measure = mainWindow.GetMeasureTools();
  // Counted after the load, so the trace gives what the tools hold now; without tools or a source
  // it says 0.
  const MeasurementRecordSource* measurements = measure ? measure->GetMeasurementSource() : nullptr;
  const int count = measurements ? measurements->MeasurementCount() : 0;
  const char* found = result == SolutionLoadResult::NoArchive ? "none" : "loaded";
  plat::TraceUtf8("Implant project " + plat::WideToUtf8(place.ArchiveName()) + ": " + found +
                  ", measurements: " + std::to_string(count));
}

// The counterpart of the load: the same objects are passed as sources to read from, with a place
// and store settings built afresh.
void SaveProjectSolution(CTolvaneDlg& mainWindow) {
  ICtPage* page = mainWindow.CtPage();
  SolutionSources sources;
  sources.pans = page ? page->GetPanCurveSource() : nullptr;
  sources.positions = page ? page->GetPositionSource() : nullptr;
  sources.nerves = mainWindow.GetNerveManager();
  sources.implants = mainWindow.GetImplantManager();
  if (IMeasureTools* measure = mainWindow.GetMeasureTools())
    sources.measurements = measure->GetMeasurementSource();
  MainWindowSolutionUi ui(mainWindow);
  SolutionSaver saver(CurrentPlace(), CurrentStores(), ui);
  // The saver shows its own failures; quitting goes on whatever it reported.
  (void)saver.Save(sources);
}
