#pragma once
// The main window with the program's own pages (the workspaces' pages) in a GUI test, and a
// run of it with a volume shown on its CT page.
#include <QPushButton>
#include <QWidget>
#include <vtkImageData.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "app/mainwindow/MainWindowHarness.h"
#include "app/mainwindow/View3DControl.h"
#include "app/mainwindow/MainWindowTestEnv.h"
#include "ports/TabPageDialog.h"
#include "data/CurrentVolume.h"
#include "platform/core/Paths.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/GuiTestApp.h"
#include "support/ScratchFolder.h"
#include "workspaces/ct/ui/C3DDialog.h"
#include "workspaces/ct/ui/View3DWindow.h"
#include "workspaces/ui/WorkspacePages.h"

namespace programwindow {

/// Recording services whose pages are the program's own.
inline MainWindowServices ProgramPageServices(ServiceLog& log,
                                              const std::filesystem::path& configFile) {
  MainWindowServices services = RecordingServices(log, configFile);
  services.makePage = [](UINT idd, plat::WindowBase* tab) {
    std::unique_ptr<TabPageDialog> page = MakeWorkspacePage(idd, tab);
    return page ? std::move(page) : std::make_unique<TabPageDialog>(idd, tab);
  };
  return services;
}

/// The cross-sections and panoramic image a new curve gets: five columns of sections 30 mm
/// long, 4 mm apart; the image unprocessed.
/// A modal answer: a dialog (a measurement's name box) is taken with OK as offered, any other
/// box is closed; keeps answering.
inline bool OkDialogsCloseOtherBoxes(QWidget* modal) {
  auto* dialog = dynamic_cast<plat::Dialog*>(modal);
  auto* ok = dialog ? qobject_cast<QPushButton*>(dialog->GetDlgItem(IDOK)) : nullptr;
  if (ok)
    ok->click();
  else
    modal->close();
  return false;
}

inline void UsePanoramaSettings() {
  StudyInfo.Settings.CROSS_WINDOW_COL = 5;
  StudyInfo.Settings.SLICE_LENGTH = 30;
  StudyInfo.Settings.SLICE_SPACEBETWEEN = 4;
  StudyInfo.Settings.PAN_PROCESSED = false;
}

/// Runs window modally; script runs once its CT page shows volume as the main window sends
/// it. The window is closed afterwards without saving.
inline void RunWithVolumeShown(CTolvaneDlg& window, ServiceLog& log, vtkImageData* volume,
                               const std::function<void(C3DDialog&)>& script) {
  RunModal(window, [&] {
    auto* page = dynamic_cast<C3DDialog*>(window.GetCtPage());
    ASSERT_TRUE(page);
    plat::SendMessage(page->GetSafeHwnd(), UM_DATA_LOADED, zect::zd::VolumeToMessageParam(volume),
                      0);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return page->Slices().FirstSlicesShown(); }));
    script(*page);
    log.quitAnswer = kQuitDiscard;
    window.close();
  });
}

/// The same with volume posted to the main window as the reader hands it over, so the 3D
/// scene is built from it too.
inline void RunWithVolumeLoaded(CTolvaneDlg& window, ServiceLog& log, vtkImageData* volume,
                                const std::function<void(C3DDialog&)>& script) {
  RunModal(window, [&] {
    plat::PostMessage(window.GetSafeHwnd(), UM_DATA_LOADED, zect::zd::VolumeToMessageParam(volume),
                      0);
    auto* page = dynamic_cast<C3DDialog*>(window.GetCtPage());
    ASSERT_TRUE(page);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return page->Slices().FirstSlicesShown(); }));
    script(*page);
    log.quitAnswer = kQuitDiscard;
    window.close();
  });
}

/// CT data in the program's window: a clean study and no tool before and after each test.
class ProgramWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!plat::test::RendersThroughX()) GTEST_SKIP() << "needs an X display";
    ResetStudy();
    UseSourceLanguageFile();
    StudyInfo.DataKind = kDataKindCT;
    CurrentTool.store(0);
  }
  void TearDown() override {
    CurrentTool.store(0);
    zect::zd::SetCurrentVolume(nullptr);
    ResetStudy();
  }
  /// The window as the program makes it, its services recording into log.
  std::unique_ptr<CTolvaneDlg> MakeWindow(ServiceLog& log) {
    auto window = std::make_unique<CTolvaneDlg>(ProgramPageServices(log, scratch_.Path() / "Tolvane.cfg"));
    window->SetRole(plat::WindowRole::Main);
    return window;
  }

  /// Gives window the 3D view's control as the program does; false when it is refused.
  bool Install3DViewControl(CTolvaneDlg& window) {
    View3DControl::Links view3D;
    view3D.window = &window;
    view3D.view = [] { return View3DWindow.data(); };
    view3D.configFile = [this] { return plat::WidePath((scratch_.Path() / "Tolvane.cfg").string()); };
    view3D.showMessage = [](const wchar_t*) {};
    return window.Set3DViewControl(std::make_unique<View3DControl>(view3D));
  }

  ScratchFolder scratch_{"tolvane-program-window"};
};

}  // namespace programwindow
