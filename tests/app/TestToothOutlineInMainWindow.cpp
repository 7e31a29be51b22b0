// The tooth-outline implant tool in the program's main window and CT page: the button arms a
// rectangle on the panoramic view; the finished rectangle lets the button go and becomes a
// generic implant as wide as it and as long as it is high, standing in it: its middle at the
// rectangle's centre.
#include <gtest/gtest.h>

#include <vtkCollection.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>

#include <algorithm>
#include <cmath>

#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "app/mainwindow/MainWindowHarness.h"
#include "app/mainwindow/MainWindowTestEnv.h"
#include "app/mainwindow/ToolPanel.h"
#include "basics/LanguageText.h"
#include "data/CurrentVolume.h"
#include "implant/ImplantManager.h"
#include "implant/ui/CImplantLibDlg.h"
#include "implant/ui/ImplantDialogs.h"
#include "panorama/PanCurveModel.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/ModalAnswerer.h"
#include "support/ScratchFolder.h"
#include "support/VtkEventWindow.h"
#include "tests/workspaces/ct/ArchVolume.h"
#include "views/ViewIds.h"
#include "views/ViewPickInfo.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "widgets/vtkZeDrawTheethRepresentation2D.h"
#include "widgets/vtkZeDrawTheethWidget.h"
#include "widgets/vtkZePolygonalHandleRepresentation3D.h"
#include "widgets/vtkZeSectionHandleWidget.h"
#include "workspaces/ct/ui/C3DDialog.h"
#include "workspaces/ui/ViewTools.h"
#include "tests/app/ProgramWindowRig.h"

namespace {

class ToothOutlineInMainWindow : public programwindow::ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    programwindow::UsePanoramaSettings();
    StudyInfo.Settings.IMPLANT_LINE_LENGTH = 2;
    StudyInfo.Settings.IMPLANT_TOOTH_COLOR = RGB(0, 255, 0);
    StudyInfo.PixelSpacing[0] = StudyInfo.PixelSpacing[1] = ctpagetest::kSpacing;
    CurrentWindowLevel = {1000, 2000};
  }

  /// Runs script in the program's main window once its CT page shows a panoramic curve.
  void Run(const std::function<void(CTolvaneDlg&, C3DDialog&, ViewTools&)>& script) {
    if (IsSkipped()) return;
    ServiceLog log;
    std::unique_ptr<CTolvaneDlg> madeWindow = MakeWindow(log);
    CTolvaneDlg& window = *madeWindow;
    std::unique_ptr<ViewTools> made = MakeViewTools(window);
    ViewTools& tools = *made;
    window.Plugins().viewTools = std::move(made);
    vtkSmartPointer<vtkImageData> volume = ctpagetest::ArchVolume();
    programwindow::RunWithVolumeShown(window, log, volume, [&](C3DDialog& page) {
      page.AutoDetectArchCurve();
      ASSERT_EQ(page.GetPanCurveModel()->currentIndex, 0);
      vtkMFCWindowZE* panorama = page.GetViewWindow(IDC_VIEW_PANORAMA);
      ASSERT_TRUE(panorama);
      ASSERT_TRUE(plat::test::WaitUntil([&] { return panorama->IsSetupDone(); }));
      script(window, page, tools);
    });
  }

  /// Two clicks, at display pixels (x0, y0) and then (x1, y1), with a move between, as a user
  /// draws over a tooth.
  static void DrawOutline(vtkRenderWindowInteractor* interactor, int x0, int y0, int x1, int y1) {
    using testsupport::SendMouse;
    SendMouse(interactor, vtkCommand::MouseMoveEvent, x0, y0);
    SendMouse(interactor, vtkCommand::LeftButtonPressEvent, x0, y0);
    SendMouse(interactor, vtkCommand::LeftButtonReleaseEvent, x0, y0);
    SendMouse(interactor, vtkCommand::MouseMoveEvent, x1, y1);
    SendMouse(interactor, vtkCommand::LeftButtonPressEvent, x1, y1);
    SendMouse(interactor, vtkCommand::LeftButtonReleaseEvent, x1, y1);
  }
};

TEST_F(ToothOutlineInMainWindow, TheOutlineDrawnOnThePanoramaBecomesAPlantedGenericImplant) {
  Run([](CTolvaneDlg& window, C3DDialog& page, ViewTools& tools) {
    auto* panel = dynamic_cast<ToolPanel*>(window.GetToolPanel());
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->Button(1056)->isEnabled());
    ImplantManager& implants = *window.GetImplantManager();
    vtkRenderWindowInteractor* interactor =
        page.GetViewWindow(IDC_VIEW_PANORAMA)->GetInteractor();

    // A measurement tool armed before lets go when the button arms the outline.
    CurrentTool.store(1031);
    panel->SetButtonPressed(1031, true);
    panel->SetButtonPressed(1056, true);
    plat::SendMessage(window.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(1056, BN_CLICKED), 0);
    EXPECT_EQ(CurrentTool.load(), 0);
    EXPECT_FALSE(panel->IsPressed(1031));
    EXPECT_TRUE(panel->IsPressed(1056));
    vtkZeDrawTheethWidget* widget = tools.GetToothOutline().GetWidget();
    ASSERT_TRUE(widget);
    EXPECT_TRUE(widget->GetEnabled());
    EXPECT_EQ(widget->GetInteractor(), interactor);

    const int* size = interactor->GetRenderWindow()->GetSize();
    DrawOutline(interactor, size[0] / 2 - 20, size[1] / 2 + 40, size[0] / 2 + 10, size[1] / 2 - 30);
    EXPECT_FALSE(widget->GetEnabled());
    EXPECT_FALSE(panel->IsPressed(1056));

    auto* rep = vtkZeDrawTheethRepresentation2D::SafeDownCast(widget->GetRepresentation());
    ASSERT_TRUE(rep);
    double p1[3], p2[3];
    rep->GetPoint1WorldPosition(p1);
    rep->GetPoint2WorldPosition(p2);
    const double width = std::abs(p1[0] - p2[0]), height = std::abs(p1[1] - p2[1]);
    ASSERT_GT(width, 1);
    ASSERT_GT(height, width) << "drawn taller than wide";
    const zect::zil::ImplantRecord& chosen =
        *window.GetImplantDialogs()->Library().GetSelectedImplant();
    EXPECT_EQ(chosen.ImplantID, -1);
    EXPECT_FLOAT_EQ(chosen.OcclusalDiameter, static_cast<float>(width));
    EXPECT_FLOAT_EQ(chosen.ApicalDiameter, static_cast<float>(width));
    EXPECT_FLOAT_EQ(chosen.ImplantLength, static_cast<float>(height));

    // Planted through the CT page with its middle at the outline's centre on the panoramic
    // curve.
    ASSERT_TRUE(plat::test::WaitUntil([&] { return implants.Count == 1; }));
    const ImplantNode& planted = *implants.GetNode(0);
    EXPECT_FLOAT_EQ(planted.record.ImplantLength, static_cast<float>(height));
    const double middleX = (p1[0] + p2[0]) / 2;
    const double bottom = std::min(p1[1], p2[1]), top = std::max(p1[1], p2[1]);
    const auto worldOf = [&page, middleX](double panY, double world[3]) {
      ViewPickInfo pick;
      pick.viewId = IDC_VIEW_PANORAMA;
      pick.worldX = middleX;
      pick.worldY = panY;
      return page.PickToWorld(pick, world);
    };
    double world[3], worldBottom[3], worldTop[3];
    ASSERT_TRUE(worldOf((bottom + top) / 2, world));
    ASSERT_TRUE(worldOf(bottom, worldBottom));
    ASSERT_TRUE(worldOf(top, worldTop));
    EXPECT_NEAR(planted.record.Center[0], world[0], 1e-6);
    EXPECT_NEAR(planted.record.Center[1], world[1], 1e-6);
    EXPECT_NEAR(planted.record.Center[2], world[2], 1e-3);

    // Its ends on the outline's top and bottom edges, where the panorama draws its section
    // and in the world, whose surface the 3D and slice views show. Its axis line reaches
    // IMPLANT_LINE_LENGTH beyond both ends.
    vtkCollection* sections = page.GetViewWindow(IDC_VIEW_PANORAMA)->GetHandleWidgets();
    ASSERT_TRUE(plat::test::WaitUntil([&] { return sections->GetNumberOfItems() == 1; }))
        << "no section of the implant on the panorama";
    auto* section = vtkZeSectionHandleWidget::SafeDownCast(sections->GetItemAsObject(0));
    ASSERT_TRUE(section);
    auto* drawn = vtkZePolygonalHandleRepresentation3D::SafeDownCast(section->GetRepresentation());
    ASSERT_TRUE(drawn);
    double onPanorama[6], inWorld[6];
    std::copy_n(drawn->GetBounds(), 6, onPanorama);
    planted.Surface->GetBounds(inWorld);
    const double line = StudyInfo.Settings.IMPLANT_LINE_LENGTH;
    const struct {
      const char* where;
      double low, high, wantLow, wantHigh;
    } spans[] = {
        {"drawn on the panorama", onPanorama[2], onPanorama[3], bottom - line, top + line},
        {"in the world", inWorld[4], inWorld[5], worldBottom[2] - line, worldTop[2] + line},
    };
    for (const auto& span : spans) {
      SCOPED_TRACE(span.where);
      EXPECT_NEAR(span.low, span.wantLow, 1e-3);
      EXPECT_NEAR(span.high, span.wantHigh, 1e-3);
    }
  });
}

TEST_F(ToothOutlineInMainWindow, ReleasingTheButtonOrArmingAnotherDrawingToolStopsTheOutline) {
  Run([](CTolvaneDlg& window, C3DDialog&, ViewTools& tools) {
    auto* panel = dynamic_cast<ToolPanel*>(window.GetToolPanel());
    ASSERT_TRUE(panel);
    const auto click = [&](int id, bool pressed) {
      panel->SetButtonPressed(id, pressed);
      plat::SendMessage(window.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    };
    click(1056, true);
    ASSERT_TRUE(tools.GetToothOutline().GetWidget()->GetEnabled());
    click(1056, false);
    EXPECT_FALSE(tools.GetToothOutline().GetWidget()->GetEnabled());

    click(1056, true);
    ASSERT_TRUE(tools.GetToothOutline().GetWidget()->GetEnabled());
    // The implant tool, with an implant to plant (with none its button lets go at once).
    window.GetImplantDialogs()->Library().SetGenericImplant(4, 4, 10, RGB(255, 0, 0), true);
    plat::SendMessage(window.GetSafeHwnd(), UM_IMPLANT_CHOSEN, 0, 0);
    click(1052, true);
    EXPECT_FALSE(tools.GetToothOutline().GetWidget()->GetEnabled());
    EXPECT_FALSE(panel->IsPressed(1056));
    EXPECT_EQ(CurrentTool.load(), kToolImplantPlace);
    EXPECT_EQ(window.GetImplantManager()->Count, 0) << "nothing drawn, nothing planted";
    // The window closes with the tool armed: the widget goes before the view it draws on.
    click(1056, true);
    EXPECT_TRUE(tools.GetToothOutline().GetWidget()->GetEnabled());
  });
}

// Clicks that outline no width or no height make no implant: nothing is planted, the box says
// why, the button lets go and the implant chosen before stays chosen.
TEST_F(ToothOutlineInMainWindow, AnOutlineOfNoWidthOrHeightPlantsNothingAndSaysWhy) {
  Run([](CTolvaneDlg& window, C3DDialog& page, ViewTools& tools) {
    auto* panel = dynamic_cast<ToolPanel*>(window.GetToolPanel());
    ASSERT_TRUE(panel);
    ImplantManager& implants = *window.GetImplantManager();
    CImplantLibDlg& library = window.GetImplantDialogs()->Library();
    library.SetGenericImplant(4, 4, 10, RGB(255, 0, 0), true);
    vtkRenderWindowInteractor* interactor =
        page.GetViewWindow(IDC_VIEW_PANORAMA)->GetInteractor();
    const int* size = interactor->GetRenderWindow()->GetSize();
    const int x = size[0] / 2, y = size[1] / 2;
    const std::wstring flat = LoadLangString(L"ID_MSG_TOOTH_OUTLINE_FLAT");
    ASSERT_NE(flat, L"Not found");
    const struct {
      const char* name;
      int dx, dy;
    } cases[] = {{"one vertical line", 0, -70}, {"one horizontal line", 40, 0}, {"one point", 0, 0}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      plat::test::BoxAnswerer answers;
      panel->SetButtonPressed(1056, true);
      plat::SendMessage(window.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(1056, BN_CLICKED), 0);
      vtkZeDrawTheethWidget* widget = tools.GetToothOutline().GetWidget();
      ASSERT_TRUE(widget->GetEnabled());
      DrawOutline(interactor, x, y + 40, x + c.dx, y + 40 + c.dy);
      EXPECT_FALSE(widget->GetEnabled());
      EXPECT_FALSE(panel->IsPressed(1056));
      ASSERT_TRUE(plat::test::WaitUntil([&] { return !answers.texts.empty(); }))
          << "no word of why nothing was planted";
      EXPECT_EQ(answers.WideTexts(), std::vector<std::wstring>{flat});
      EXPECT_DOUBLE_EQ(library.GetSelectedImplant()->ImplantLength, 10);
      EXPECT_DOUBLE_EQ(library.GetSelectedImplant()->OcclusalDiameter, 4);
    }
    // A plant would have been posted before the box.
    EXPECT_EQ(implants.Count, 0);
  });
}

}  // namespace
