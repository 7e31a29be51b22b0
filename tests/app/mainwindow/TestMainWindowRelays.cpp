// The main window's relays of the planning tools: the chosen implant taken over from the library
// dialog, the implant tool armed and let go, a tooth outline made a generic implant, the history
// names, and the nerve relays that have nothing to draw.
#include <gtest/gtest.h>

#include <vtkPolyData.h>

#include <regex>

#include "MainWindowHarness.h"
#include "MainWindowTestEnv.h"
#include "app/mainwindow/ToolPanel.h"
#include "implant/ImplantManager.h"
#include "implant/ui/CImplantLibDlg.h"
#include "implant/ui/ImplantDialogs.h"
#include "platform/core/PrivateMessages.h"
#include "support/ScratchFolder.h"
#include "views/ViewPickInfo.h"

namespace {

class MainWindowRelays : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetStudy();
    UseSourceLanguageFile();
    StudyInfo.Settings.IMPLANT_LINE_LENGTH = 2;
    StudyInfo.Settings.IMPLANT_TOOTH_COLOR = RGB(0, 255, 0);
  }
  void TearDown() override { ResetStudy(); }
  /// Runs script in the shown window, then quits it.
  void Run(const std::function<void(CTolvaneDlg&)>& script) {
    ServiceLog log;
    CTolvaneDlg window(RecordingServices(log, scratch_.Path() / "Tolvane.cfg"));
    RunModal(window, [&] {
      script(window);
      log.quitAnswer = kQuitDiscard;
      window.close();
    });
  }
  ScratchFolder scratch_{"tolvane-relays"};
};

TEST_F(MainWindowRelays, TheChosenImplantBecomesTheModelToPlantCentredWithItsAxisLine) {
  Run([](CTolvaneDlg& window) {
    ImplantManager& implants = *window.GetImplantManager();
    CImplantLibDlg& library = window.GetImplantDialogs()->Library();
    library.SetGenericImplant(4, 4, 10, RGB(255, 0, 0), true);
    plat::PostMessage(window.GetSafeHwnd(), UM_IMPLANT_CHOSEN, 0, 0);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return implants.CurrentImplant.ImplantID == -1; }));
    double bounds[6];
    implants.ModelPolyData->GetBounds(bounds);
    EXPECT_NEAR(bounds[4], -7, 1e-6);  // the axis line 2 mm past each end
    EXPECT_NEAR(bounds[5], 7, 1e-6);
    EXPECT_NEAR(bounds[0] + bounds[1], 0, 1e-6);
    EXPECT_EQ(implants.CurrentImplant.ImplantID, -1);
    EXPECT_EQ(implants.CurrentImplant.ProductLine.ProductLineName, L"4.00");
    EXPECT_DOUBLE_EQ(implants.PlantColor[0], 1);
    EXPECT_DOUBLE_EQ(implants.PlantColor[1], 0);
  });
}

TEST_F(MainWindowRelays, TheImplantToolIsArmedByItsButtonAndLetGoWhenItHasPlanted) {
  Run([](CTolvaneDlg& window) {
    auto* panel = dynamic_cast<ToolPanel*>(window.GetToolPanel());
    ASSERT_NE(panel, nullptr);
    panel->SetButtonPressed(1052, true);
    plat::SendMessage(window.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(1052, BN_CLICKED), 0);
    EXPECT_EQ(CurrentTool.load(), kToolImplantPlace);
    EXPECT_TRUE(panel->IsPressed(1052));
    plat::PostMessage(window.GetSafeHwnd(), UM_TOOL_FINISHED, 0, 0);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return !panel->IsPressed(1052); }));
    EXPECT_EQ(CurrentTool.load(), 0);
  });
}

TEST_F(MainWindowRelays, AToothOutlineMakesAGenericImplantOfItsWidthAndHeight) {
  Run([](CTolvaneDlg& window) {
    window.PlantToothOutline(7, 14, 1, 2);  // 6 wide, 12 high
    const zect::zil::ImplantRecord& chosen = *window.GetImplantDialogs()->Library().GetSelectedImplant();
    EXPECT_EQ(chosen.ImplantID, -1);
    EXPECT_DOUBLE_EQ(chosen.OcclusalDiameter, 6);
    EXPECT_DOUBLE_EQ(chosen.ApicalDiameter, 6);
    EXPECT_DOUBLE_EQ(chosen.ImplantLength, 12);
    EXPECT_EQ(chosen.ImplantColor, static_cast<int>(RGB(0, 255, 0)));
    ImplantManager& implants = *window.GetImplantManager();
    ASSERT_TRUE(plat::test::WaitUntil([&] { return implants.CurrentImplant.ImplantLength == 12; }));
  });
}

TEST_F(MainWindowRelays, HistoryNamesAreLocalTimesAndNerveRelaysWithNothingToDrawAnswerZero) {
  Run([](CTolvaneDlg& window) {
    const HWND hwnd = window.GetSafeHwnd();
    EXPECT_EQ(plat::SendMessage(hwnd, UM_HISTORY_ADD, CTolvaneDlg::kHistoryImplants, 0), 1);
    const std::wstring name = window.GetHistoryList(CTolvaneDlg::kHistoryImplants).Entry(0);
    EXPECT_TRUE(std::regex_match(name, std::wregex(LR"(\d\d:\d\d:\d\d, \d\d \d\d, \d{4})")))
        << std::string(name.begin(), name.end());
    EXPECT_EQ(plat::SendMessage(hwnd, UM_HISTORY_ADD, 2, 0), 0);
    EXPECT_EQ(plat::SendMessage(hwnd, UM_HISTORY_ADD, CTolvaneDlg::kHistoryNerves, -1), 0);
    EXPECT_EQ(window.GetHistoryList(CTolvaneDlg::kHistoryNerves).Count(), 0);

    EXPECT_EQ(plat::SendMessage(hwnd, UM_NERVES_CHANGED, 3060, 0), 0);
    EXPECT_EQ(plat::SendMessage(hwnd, UM_NERVE_HANDLES_CHANGED, 0, 0), 0);
    EXPECT_EQ(plat::SendMessage(hwnd, UM_IMPLANTS_CHANGED, 0, 0), 1);
  });
}

}  // namespace
