#pragma once
// The CT page for the benchmarks that drive it (under xvfb-run): the program's Qt application
// made once, an event pump that waits for a condition, and the page in a main window with the
// message buses installed for its lifetime.
#include <functional>
#include <memory>

#include <QApplication>
#include <QElapsedTimer>

#include <vtkImageData.h>

#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "bench/BenchMain.h"
#include "data/CurrentVolume.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/ThreadMessageBus.h"
#include "platform/ui/QtMessageBus.h"
#include "platform/ui/SurfaceFormat.h"
#include "platform/ui/VtkThreadTable.h"
#include "platform/ui/Window.h"
#include "views/ViewIds.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "workspaces/ct/ui/C3DDialog.h"
#include "workspaces/ct/ui/View3DWindow.h"

namespace benchpage {

/// Runs Qt's events until done, at most timeoutMs.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

/// The program's Qt application and window messages, made once and ended by the benchmarks'
/// main.
inline QApplication& Application() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static QApplication& app = []() -> QApplication& {
    plat::SetDefaultSurfaceFormat();
    plat::SetImmediateWidgetUpdates();
    plat::SetVtkThreadTableSize();
    return benchmain::MakeKept<QApplication>(argc, argv);
  }();
  return app;
}

/// A CT page of width x height in a main window, its views set up (a cross-section grid of
/// gridColumns cells in one row).
class CtPageRig {
 public:
  CtPageRig(int width, int height, int gridColumns = 1) {
    Application();
    plat::InstallMessageBus(&bus_);
    StudyInfo.Settings.CROSS_WINDOW_COL = gridColumns;
    StudyInfo.Settings.CROSS_WINDOW_ROW = 1;
    StudyInfo.Settings.CT_IMAGE_CAMERA_SCALE_FACTOR = 1.0f;
    StudyInfo.DataKind = kDataKindCT;
    CurrentWindowLevel.Width = 2000;
    CurrentWindowLevel.Center = 500;
    main_ = std::make_unique<plat::Window>();
    main_->SetRole(plat::WindowRole::Main);
    main_->resize(width, height);
    auto* tab = new plat::Window(main_.get());
    tab->setGeometry(0, 0, width, height);
    page_ = std::make_unique<C3DDialog>(tab);
    page_->Create();
    page_->ShowWindow(SW_SHOW);
    main_->show();
    PumpUntil([&] {
      vtkMFCWindowZE* axial = page_->GetViewWindow(IDC_VIEW_AXIAL);
      vtkMFCWindowZE* panorama = page_->GetViewWindow(IDC_VIEW_PANORAMA);
      return axial && axial->IsSetupDone() && panorama && panorama->IsSetupDone() &&
             View3DWindow && View3DWindow->IsSetupDone();
    });
  }
  ~CtPageRig() {
    page_->StopSliceThreads();
    page_.reset();
    main_.reset();
    plat::InstallMessageBus(nullptr);
  }
  CtPageRig(const CtPageRig&) = delete;
  CtPageRig& operator=(const CtPageRig&) = delete;

  /// Sends the volume as the main window does and waits for the three first slices.
  void Load(vtkImageData* volume) {
    plat::SendMessage(page_->GetSafeHwnd(), UM_DATA_LOADED,
                      zect::zd::VolumeToMessageParam(volume), 0);
    PumpUntil([&] { return page_->Slices().FirstSlicesShown(); });
  }
  C3DDialog& Page() { return *page_; }

 private:
  plat::ThreadMessageBus threads_;
  plat::QtMessageBus bus_{&threads_};
  std::unique_ptr<plat::Window> main_;
  std::unique_ptr<C3DDialog> page_;
};

}  // namespace benchpage
