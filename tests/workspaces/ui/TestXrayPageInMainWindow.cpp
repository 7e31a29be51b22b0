// The 2D page as the program makes it, inside the main window: a loaded panoramic image is
// shown, and the contrast toggle changes its pixels and window and restores them.
#include <gtest/gtest.h>
#include <vtkImageData.h>
#include <vtkWindowLevelLookupTable.h>

#include <vector>

#include "app/core/AppGlobals.h"
#include "app/core/StudyInfo.h"
#include "app/mainwindow/ContrastEnhancement.h"
#include "app/mainwindow/MainWindowContrastLinks.h"
#include "app/mainwindow/ToolPanel.h"
#include "platform/ui/CRangeSlider.h"
#include "app/mainwindow/MainWindowHarness.h"
#include "app/mainwindow/MainWindowTestEnv.h"
#include "data/CurrentVolume.h"
#include "platform/core/PrivateMessages.h"
#include "support/ScratchFolder.h"
#include "tests/workspaces/XrayTestImages.h"
#include "workspaces/ui/C2DDialog.h"
#include "tests/workspaces/ProgramWindowRig.h"

TEST(XrayPageInMainWindow, LoadShowsTheImageAndTheContrastButtonToggles) {
  if (!plat::test::RendersThroughX()) GTEST_SKIP() << "needs an X display";
  ResetStudy();
  UseSourceLanguageFile();
  ScratchFolder scratch("tolvane-xray-page");
  ServiceLog log;
  CTolvaneDlg window(programwindow::ProgramPageServices(log, scratch.Path() / "Tolvane.cfg"));
  // As the program links it: the window/level slider takes the enhanced window too.
  ContrastEnhancement::Links links = MainWindowContrastLinks(window);
  links.configFile = [&] { return (scratch.Path() / "Tolvane.cfg").wstring(); };
  window.SetContrastEnhancement(std::make_unique<ContrastEnhancement>(links));

  RunModal(window, [&] {
    auto* page = dynamic_cast<C2DDialog*>(window.Get2DPage());
    ASSERT_TRUE(page);
    auto image = MakeImage16(256, 128, [](int x, int y) { return 1000 + 20 * x + 3 * y; });
    zect::zd::SetCurrentVolume(image);
    StudyInfo.DataKind = kDataKindPanoramic;
    CurrentWindowLevel = {4000, 6000};
    plat::PostMessage(window.GetSafeHwnd(), UM_DATA_LOADED, zect::zd::VolumeToMessageParam(image),
                      0);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return page->GetImage() != nullptr; }));
    EXPECT_TRUE(page->isVisible());
    EXPECT_DOUBLE_EQ(page->GetWindowLevelTable()->GetWindow(), 6000);
    EXPECT_DOUBLE_EQ(page->GetWindowLevelTable()->GetLevel(), 4000);
    const std::vector<uint16_t> loaded(
        static_cast<uint16_t*>(image->GetScalarPointer()),
        static_cast<uint16_t*>(image->GetScalarPointer()) + 256 * 128);

    // The pane's contrast button sends UM_2D_ENHANCE to the main window.
    plat::SendMessage(window.GetSafeHwnd(), UM_2D_ENHANCE, 0, 0);
    EXPECT_DOUBLE_EQ(page->GetWindowLevelTable()->GetWindow(), 8000);
    EXPECT_DOUBLE_EQ(page->GetWindowLevelTable()->GetLevel(), 7250);
    // The slider shows the enhanced window: its next drag starts from there.
    auto* panel = dynamic_cast<ToolPanel*>(window.GetToolPanel());
    ASSERT_TRUE(panel);
    double lower = 0, upper = 0;
    panel->Slider(ToolPanel::kWindowLevelSlider)->GetRange(lower, upper);
    EXPECT_DOUBLE_EQ(upper - lower, 8000);
    EXPECT_DOUBLE_EQ((upper + lower) / 2, 7250);
    // The page shows the centred copy of the volume; its pixels are the same array.
    auto* shown = static_cast<uint16_t*>(page->GetImage()->GetScalarPointer());
    EXPECT_EQ(shown[1], 32604);
    plat::SendMessage(window.GetSafeHwnd(), UM_2D_ENHANCE, 0, 0);
    EXPECT_EQ(std::vector<uint16_t>(shown, shown + 256 * 128), loaded);
    EXPECT_DOUBLE_EQ(page->GetWindowLevelTable()->GetWindow(), 6000);
    EXPECT_DOUBLE_EQ(page->GetWindowLevelTable()->GetLevel(), 4000);
    log.quitAnswer = kQuitDiscard;
    window.close();
  });
  zect::zd::SetCurrentVolume(nullptr);
  ResetStudy();
}
