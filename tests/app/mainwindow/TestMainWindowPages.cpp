// The main window drives the pages that plug into it through their interfaces.
#include <gtest/gtest.h>

#include <vtkImageData.h>

#include "MainWindowHarness.h"
#include "MainWindowTestEnv.h"
#include "app/mainwindow/CTabCtrl.h"
#include "app/mainwindow/MainWindowParts.h"
#include "app/mainwindow/TabPageDialog.h"
#include "data/CurrentVolume.h"
#include "platform/core/MessageBus.h"
#include "platform/core/PrivateMessages.h"
#include "support/ScratchFolder.h"

namespace {

class RecordingCtPage final : public TabPageDialog, public ICtPage {
 public:
  using TabPageDialog::TabPageDialog;
  std::vector<std::string> calls;
  void SetCursorWidgetEnabled(bool enabled) override {
    calls.push_back(enabled ? "cursor on" : "cursor off");
  }
  void UpdatePanCurveWidget() override { calls.push_back("pan curve"); }
  void Attach3DView() override { calls.push_back("attach 3D"); }
  void RenderViews() override { calls.push_back("render"); }
};

class RecordingFilmPage final : public TabPageDialog, public IFilmPage {
 public:
  using TabPageDialog::TabPageDialog;
  int inverted = -1;
  void SetInvertedBackground(bool on) override { inverted = on ? 1 : 0; }
};

class RecordingMeasureTools final : public IMeasureTools {
 public:
  explicit RecordingMeasureTools(int& cancels) : cancels_(cancels) {}
  void CancelTool() override { ++cancels_; }

 private:
  int& cancels_;
};

TEST(MainWindowPages, TabSwitchesAndLoadsReachThePages) {
  ResetStudy();
  UseSourceLanguageFile();
  StudyInfo.Settings.PRINT_REVERSE_BG = true;
  StudyInfo.Settings.PRINT_REVERSE_BG_2D = false;
  ScratchFolder scratch("tolvane-pages");
  ServiceLog log;
  MainWindowServices services = RecordingServices(log, scratch.Path() / "Tolvane.cfg");
  RecordingCtPage* ctPage = nullptr;
  RecordingFilmPage* filmPage = nullptr;
  services.makePage = [&](UINT idd, plat::WindowBase* tab) -> std::unique_ptr<TabPageDialog> {
    if (idd == TabPageDialog::IDD_CT_PAGE) {
      auto page = std::make_unique<RecordingCtPage>(idd, tab);
      ctPage = page.get();
      return page;
    }
    if (idd == TabPageDialog::IDD_FILM_PAGE) {
      auto page = std::make_unique<RecordingFilmPage>(idd, tab);
      filmPage = page.get();
      return page;
    }
    return std::make_unique<TabPageDialog>(idd, tab);
  };
  int cancels = 0;
  CTolvaneDlg window(std::move(services));
  window.SetMeasureTools(std::make_unique<RecordingMeasureTools>(cancels));
  RunModal(window, [&] {
    ASSERT_TRUE(ctPage && filmPage);
    ctPage->calls.clear();
    window.ShowTabPage(1);
    EXPECT_EQ(ctPage->calls, (std::vector<std::string>{"cursor off"}));
    EXPECT_TRUE(filmPage->isVisible());
    EXPECT_EQ(cancels, 1);

    ctPage->calls.clear();
    window.ShowTabPage(0);
    EXPECT_EQ(ctPage->calls,
              (std::vector<std::string>{"cursor off", "cursor on", "attach 3D", "pan curve"}));
    EXPECT_TRUE(ctPage->isVisible());

    ctPage->calls.clear();
    plat::SendMessage(window.GetSafeHwnd(), UM_RENDER_ALL_VIEWS, 0, 0);
    EXPECT_EQ(ctPage->calls, (std::vector<std::string>{"render"}));

    auto volume = vtkSmartPointer<vtkImageData>::New();
    volume->SetDimensions(4, 4, 4);
    volume->AllocateScalars(VTK_SHORT, 1);
    plat::PostMessage(window.GetSafeHwnd(), UM_DATA_LOADED, zect::zd::VolumeToMessageParam(volume),
                      0);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return filmPage->inverted != -1; }));
    EXPECT_EQ(filmPage->inverted, 1);  // the CT switch, not the 2D one
    log.quitAnswer = kQuitDiscard;
    window.close();
  });
  ResetStudy();
}

}  // namespace
