// The place button of the program's window on a fresh installation. Installed as run-demo.sh
// installs (the demo library, then the install's step that names its first implant the default
// implant of the settings), the button plants that implant where a slice view is clicked. An
// installation that names no default implant has nothing to plant: the button says to choose
// an implant in the library first and stays up; the library's Add to plan then takes the tool
// with its row, and the click plants it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

#include <vtkCollection.h>
#include <vtkImageData.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/mainwindow/ToolPanel.h"
#include "basics/AppGlobals.h"
#include "basics/AppPaths.h"
#include "basics/LanguageText.h"
#include "basics/StudyInfo.h"
#include "basics/ViewToolIds.h"
#include "implant/ImplantManager.h"
#include "implant/ui/CImplantLibDlg.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/ModalAnswerer.h"
#include "tests/app/AxialViewInput.h"
#include "tests/app/ProgramWindowRig.h"
#include "tests/workspaces/ct/RampVolume.h"
#include "views/ViewIds.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "widgets/ToolTable.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPlaceButton = tooltable::kImplantPlaceButton;
constexpr int kLibraryButton = 1055;

std::wstring Wide(const fs::path& path) { return plat::WidePath(path.string()); }

/// The implant library writer run with the arguments: its exit code, -1 when it did not end.
int RunImplantLibTool(const std::vector<std::wstring>& arguments) {
  const plat::ProcessResult run = plat::RunProcess(Wide(TOLVANE_IMPLANTLIB_EXE), arguments);
  return run.finished ? run.exitCode : -1;
}

class ImplantPlacingInMainWindow : public programwindow::ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    shippedRoot_ = AppPaths::GetInstallRoot();
    StudyInfo.Settings.IMPLANT_LINE_LENGTH = 2;
    StudyInfo.PixelSpacing[0] = StudyInfo.PixelSpacing[1] = 1;
    CurrentWindowLevel = {500, 2000};
  }
  void TearDown() override {
    AppPaths::SetInstallRoot(shippedRoot_);
    ProgramWindowTest::TearDown();
  }

  /// The install root as run-demo.sh makes it: the shipped settings, the demo library in
  /// Implant/, and the install's step that names the default implant (left out: settings that
  /// name none).
  void Install(bool namingStep) {
    const char* source = std::getenv("TOLVANE_SOURCE_DIR");
    ASSERT_TRUE(source);
    root_ = scratch_.Path() / "install";
    fs::create_directories(root_ / "Config");
    fs::copy_file(fs::path(source) / "res/Config/Tolvane.cfg", Settings());
    ASSERT_EQ(RunImplantLibTool({L"--demo", L"--out", Wide(root_ / "Implant")}), 0);
    if (namingStep)
      ASSERT_EQ(RunImplantLibTool({L"--default-of", Wide(root_ / "Implant"), L"--config",
                                   Wide(Settings())}),
                0);
    AppPaths::SetInstallRoot(Wide(root_));
  }
  fs::path Settings() const { return root_ / "Config" / "Tolvane.cfg"; }

  /// Runs script in the program's window on the installation once its CT page shows the ramp
  /// loaded through the window.
  void Run(const std::function<void(CTolvaneDlg&, C3DDialog&, ToolPanel&)>& script) {
    ServiceLog log;
    auto window = std::make_unique<CTolvaneDlg>(programwindow::ProgramPageServices(log, Settings()));
    window->SetRole(plat::WindowRole::Main);
    vtkSmartPointer<vtkImageData> ramp = ctslicestest::MakeRampVolume();
    programwindow::RunWithVolumeLoaded(*window, log, ramp, [&](C3DDialog& page) {
      auto* panel = dynamic_cast<ToolPanel*>(window->GetToolPanel());
      ASSERT_TRUE(panel);
      script(*window, page, *panel);
    });
  }

  /// A click on a tool button as the user makes it.
  static void ClickButton(ToolPanel& panel, int id) {
    plat::CButtonST* button = panel.Button(id);
    ASSERT_TRUE(button);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return button->isVisible() && button->isEnabled(); }))
        << "button " << id << " cannot be clicked";
    QTest::mouseClick(button, Qt::LeftButton);
  }

  /// Clicks the axial view at the cross point and waits for the implant planted there: shown
  /// lengthwise in the sagittal and coronal views (their planes meet at the cross point), the
  /// place button let go. The planted implant, or null.
  static const ImplantNode* PlantAtTheCrossPoint(CTolvaneDlg& window, C3DDialog& page,
                                                 ToolPanel& panel) {
    ImplantManager& implants = *window.GetImplantManager();
    const Point3 cross = page.GetCrossPoint();
    axialinput::Click(page, axialinput::PixelOf(page, cross[0], cross[1]));
    if (!plat::test::WaitUntil([&] { return implants.Count == 1; })) return nullptr;
    const auto sections = [&page](int view) {
      return page.GetViewWindow(view)->GetHandleWidgets()->GetNumberOfItems();
    };
    EXPECT_TRUE(plat::test::WaitUntil(
        [&] { return sections(IDC_VIEW_SAGITTAL) == 1 && sections(IDC_VIEW_CORONAL) == 1; }))
        << "the planted implant does not show in the views";
    EXPECT_TRUE(plat::test::WaitUntil([&] { return !panel.IsPressed(kPlaceButton); }));
    const ImplantNode* planted = implants.GetNode(0);
    // Its lower end on the clicked point, within a pixel.
    EXPECT_NEAR(planted->record.Center[0], cross[0], 1);
    EXPECT_NEAR(planted->record.Center[1], cross[1], 1);
    EXPECT_NEAR(planted->record.Center[2] - planted->record.ImplantLength / 2, cross[2], 1);
    return planted;
  }

  std::wstring shippedRoot_;
  fs::path root_;
};

TEST_F(ImplantPlacingInMainWindow, TheDemoInstallationPlantsItsDefaultImplantWhereAViewIsClicked) {
  Install(true);
  Run([](CTolvaneDlg& window, C3DDialog& page, ToolPanel& panel) {
    plat::test::BoxAnswerer boxes;
    ClickButton(panel, kPlaceButton);
    EXPECT_TRUE(panel.IsPressed(kPlaceButton));
    EXPECT_EQ(CurrentTool.load(), kToolImplantPlace);
    const ImplantNode* planted = PlantAtTheCrossPoint(window, page, panel);
    ASSERT_TRUE(planted) << "the click planted nothing";
    // The first implant the demo library lists, with its model file.
    EXPECT_EQ(planted->record.ModelNumber, u"AD-4010");
    EXPECT_EQ(planted->record.ManufacturerName, u"Atlas Dental");
    EXPECT_DOUBLE_EQ(planted->record.ImplantLength, 10);
    EXPECT_TRUE(boxes.texts.empty());
  });
}

TEST_F(ImplantPlacingInMainWindow, WithNoDefaultImplantThePlaceButtonSaysToChooseOneAndStaysUp) {
  Install(false);
  Run([](CTolvaneDlg& window, C3DDialog& page, ToolPanel& panel) {
    const std::wstring chooseFirst = LoadLangString(L"ID_MSG_CHOOSE_IMPLANT_FIRST");
    ASSERT_NE(chooseFirst, L"Not found");
    {
      plat::test::BoxAnswerer boxes;
      ClickButton(panel, kPlaceButton);
      ASSERT_TRUE(plat::test::WaitUntil([&] { return !boxes.texts.empty(); }))
          << "the button said nothing";
      EXPECT_EQ(boxes.WideTexts(), std::vector<std::wstring>{chooseFirst});
    }
    EXPECT_FALSE(panel.Button(kPlaceButton)->isChecked()) << "the button shows pressed";
    EXPECT_FALSE(panel.IsPressed(kPlaceButton));
    EXPECT_EQ(CurrentTool.load(), 0);

    // An implant added to the plan in the library is the one the button's tool plants.
    plat::test::ModalAnswerer addToPlan([](QWidget* modal) {
      auto* library = dynamic_cast<CImplantLibDlg*>(modal);
      auto* add = library ? qobject_cast<QAbstractButton*>(
                                library->GetDlgItem(CImplantLibDlg::kAddToPlanId))
                          : nullptr;
      if (!add || !add->isEnabled()) return false;
      add->click();
      return true;
    });
    ClickButton(panel, kLibraryButton);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return addToPlan.Finished(); }));
    EXPECT_TRUE(plat::test::WaitUntil([&] { return panel.IsPressed(kPlaceButton); }));
    EXPECT_EQ(CurrentTool.load(), kToolImplantPlace);
    const ImplantNode* planted = PlantAtTheCrossPoint(window, page, panel);
    ASSERT_TRUE(planted) << "the click planted nothing";
    EXPECT_EQ(planted->record.ModelNumber, u"AD-4010");
  });
}

}  // namespace
