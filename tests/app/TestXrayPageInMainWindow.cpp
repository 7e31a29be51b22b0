// The 2D page as the program makes it, inside the main window: a loaded panoramic image is
// shown, and the contrast toggle changes its pixels and window and restores them; an implant
// planted by a click on the image shows its section there and moves with its drag; a
// measurement tool left half used ends with the page; Delete implant takes the implant planted
// or dragged last off the image.
#include <gtest/gtest.h>
#include <vtkCommand.h>
#include <vtkImageData.h>
#include <vtkPropCollection.h>
#include <vtkWindowLevelLookupTable.h>

#include <cmath>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>

#include <vector>

#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "app/MeasureToolsPort.h"
#include "app/mainwindow/ContrastEnhancement.h"
#include "app/mainwindow/MainWindowContrastLinks.h"
#include "app/mainwindow/ToolPanel.h"
#include "platform/ui/CRangeSlider.h"
#include "app/mainwindow/MainWindowHarness.h"
#include "app/mainwindow/MainWindowTestEnv.h"
#include "data/CurrentVolume.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/ModalAnswerer.h"
#include "support/ScratchFolder.h"
#include "tests/implant/ImplantTestScene.h"
#include "tests/workspaces/XrayTestImages.h"
#include "views/ViewIds.h"
#include "views/ViewPickInfo.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "widgets/vtkZePolygonalHandleRepresentation3D.h"
#include "widgets/vtkZeSectionHandleWidget.h"
#include "workspaces/ui/C2DDialog.h"
#include "tests/app/ProgramWindowRig.h"

namespace {

/// Loads a panoramic image as the data road does and waits until the page shows it.
C2DDialog* LoadPanoramic(CTolvaneDlg& window) {
  auto* page = dynamic_cast<C2DDialog*>(window.Get2DPage());
  if (!page) return nullptr;
  auto image = MakeImage16(256, 128, [](int x, int y) { return 1000 + 20 * x + 3 * y; });
  zect::zd::SetCurrentVolume(image);
  StudyInfo.DataKind = kDataKindPanoramic;
  CurrentWindowLevel = {4000, 6000};
  plat::PostMessage(window.GetSafeHwnd(), UM_DATA_LOADED, zect::zd::VolumeToMessageParam(image),
                    0);
  if (!plat::test::WaitUntil([&] { return page->GetImage() != nullptr; })) return nullptr;
  return page;
}

vtkZeSectionHandleWidget* SectionAt(vtkMFCWindowZE& view, int i) {
  return vtkZeSectionHandleWidget::SafeDownCast(view.GetHandleWidgets()->GetItemAsObject(i));
}

/// The section representations the view's renderer holds.
int SectionPropsIn(vtkMFCWindowZE& view) {
  int count = 0;
  vtkPropCollection* props = view.GetRenderer()->GetViewProps();
  props->InitTraversal();
  while (vtkProp* prop = props->GetNextProp())
    if (vtkZePolygonalHandleRepresentation3D::SafeDownCast(prop)) ++count;
  return count;
}

void LeftClick(QWidget* widget, QPoint at) {
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  }
}

}  // namespace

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
    C2DDialog* page = LoadPanoramic(window);
    ASSERT_TRUE(page);
    vtkImageData* image = page->GetImage();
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

TEST(XrayPageInMainWindow, APlantedImplantShowsItsSectionInTheXrayViewAndFollowsItsDrag) {
  if (!plat::test::RendersThroughX()) GTEST_SKIP() << "needs an X display";
  ResetStudy();
  UseSourceLanguageFile();
  ScratchFolder scratch("tolvane-xray-implant");
  ServiceLog log;
  CTolvaneDlg window(programwindow::ProgramPageServices(log, scratch.Path() / "Tolvane.cfg"));
  const int savedTool = CurrentTool.load();

  RunModal(window, [&] {
    C2DDialog* page = LoadPanoramic(window);
    ASSERT_TRUE(page);
    vtkMFCWindowZE& view = *page->GetView();
    ImplantManager& implants = *window.GetImplantManager();
    StudyInfo.Settings.IMPLANT_LINE_LENGTH = 3;
    Choose(implants, LibraryRow(10), 4);

    // A click with the implant tool plants it where the image was clicked.
    CurrentTool.store(kToolImplantPlace);
    LeftClick(&view, QPoint(view.width() / 2 + 40, view.height() / 2 - 20));
    CurrentTool.store(0);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return view.GetHandleWidgets()->GetNumberOfItems() == 1; }));
    const ViewPickInfo& pick = view.GetPickInfo();
    vtkZeSectionHandleWidget* widget = SectionAt(view, 0);
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->OwnerIndex, 0);
    EXPECT_EQ(widget->OwnerViewId, IDC_VIEW_XRAY);
    EXPECT_TRUE(widget->GetEnabled());
    auto* rep = vtkZePolygonalHandleRepresentation3D::SafeDownCast(widget->GetRepresentation());
    ASSERT_TRUE(rep);
    // The implant lies in the image plane along y: its outline 4 wide, its axis line 10 + 2 x 3
    // long, about the clicked point; the view's coordinates are the world's.
    double bounds[6];
    rep->GetHandle()->GetBounds(bounds);
    EXPECT_NEAR(bounds[0], pick.worldX - 2, 1e-6);
    EXPECT_NEAR(bounds[1], pick.worldX + 2, 1e-6);
    EXPECT_NEAR(bounds[2], pick.worldY - 8, 1e-6);
    EXPECT_NEAR(bounds[3], pick.worldY + 8, 1e-6);
    EXPECT_NEAR(bounds[4], 0, 1e-9);
    EXPECT_NEAR(bounds[5], 0, 1e-9);
    EXPECT_EQ(SectionPropsIn(view), 1);

    // A left drag moves the implant by the handle's displacement in the image plane.
    const double before[3] = {implants.GetNode(0)->record.Center[0],
                              implants.GetNode(0)->record.Center[1],
                              implants.GetNode(0)->record.Center[2]};
    for (int k = 0; k < 3; ++k) rep->StartHandleCenter[k] = rep->HandleCenter[k];
    rep->HandleCenter[0] += 6;
    rep->HandleCenter[1] -= 3;
    widget->RotateMode = 0;
    widget->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
    const double* center = implants.GetNode(0)->record.Center;
    EXPECT_NEAR(center[0], before[0] + 6, 1e-9);
    EXPECT_NEAR(center[1], before[1] - 3, 1e-9);
    EXPECT_NEAR(center[2], before[2], 1e-9);
    // The rebuilt section replaces the old one, in the collection and in the renderer.
    const auto movedSection = [&] {
      vtkZeSectionHandleWidget* now = SectionAt(view, 0);
      auto* rep = now ? vtkZePolygonalHandleRepresentation3D::SafeDownCast(
                            now->GetRepresentation())
                      : nullptr;
      if (!rep) return false;
      rep->GetHandle()->GetBounds(bounds);
      return std::abs(bounds[0] - (pick.worldX + 4)) < 1e-6 &&
             std::abs(bounds[2] - (pick.worldY - 11)) < 1e-6;
    };
    ASSERT_TRUE(plat::test::WaitUntil(movedSection));
    EXPECT_EQ(view.GetHandleWidgets()->GetNumberOfItems(), 1);
    EXPECT_EQ(SectionPropsIn(view), 1);

    // A hidden implant leaves the image.
    implants.SetImplantVisible(0, false);
    plat::SendMessage(window.GetSafeHwnd(), UM_IMPLANTS_CHANGED, 0, 0);
    EXPECT_EQ(view.GetHandleWidgets()->GetNumberOfItems(), 0);
    EXPECT_EQ(SectionPropsIn(view), 0);
    log.quitAnswer = kQuitDiscard;
    window.close();
  });
  CurrentTool.store(savedTool);
  zect::zd::SetCurrentVolume(nullptr);
  ResetStudy();
}

// A 2D image shows no 3D handles: Delete implant asks about the implant planted or dragged
// last and, answered Yes, takes it off the image; the other keeps its place.
TEST(XrayPageInMainWindow, DeleteImplantTakesTheImplantDraggedLastOffTheImage) {
  if (!plat::test::RendersThroughX()) GTEST_SKIP() << "needs an X display";
  ResetStudy();
  UseSourceLanguageFile();
  ScratchFolder scratch("tolvane-xray-delete");
  ServiceLog log;
  CTolvaneDlg window(programwindow::ProgramPageServices(log, scratch.Path() / "Tolvane.cfg"));

  RunModal(window, [&] {
    C2DDialog* page = LoadPanoramic(window);
    ASSERT_TRUE(page);
    vtkMFCWindowZE& view = *page->GetView();
    ImplantManager& implants = *window.GetImplantManager();
    Choose(implants, LibraryRow(10), 4);
    for (double x : {20.0, 60.0}) {
      const double at[3] = {x, 30, 0};
      implants.AddImplant(at);
    }
    ASSERT_TRUE(plat::test::WaitUntil([&] { return view.GetHandleWidgets()->GetNumberOfItems() == 2; }));
    // A drag of the first implant's section (of no length) makes it the one dragged last.
    vtkZeSectionHandleWidget* first = nullptr;
    for (int i = 0; i < 2; ++i)
      if (SectionAt(view, i)->OwnerIndex == 0) first = SectionAt(view, i);
    ASSERT_TRUE(first);
    auto* rep = vtkZePolygonalHandleRepresentation3D::SafeDownCast(first->GetRepresentation());
    for (int k = 0; k < 3; ++k) rep->StartHandleCenter[k] = rep->HandleCenter[k];
    first->RotateMode = 0;
    first->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);

    auto* button = qobject_cast<QAbstractButton*>(window.GetDlgItem(1053));
    ASSERT_TRUE(button && button->isEnabled());
    plat::test::BoxAnswerer answers(QMessageBox::Yes);
    button->click();
    EXPECT_EQ(answers.WideTexts(), std::vector<std::wstring>{L"Remove implant 1 from the plan?"});
    ASSERT_EQ(implants.Count, 1);
    EXPECT_EQ(implants.GetNode(0)->record.Center[0], 60);
    EXPECT_TRUE(plat::test::WaitUntil([&] {
      return view.GetHandleWidgets()->GetNumberOfItems() == 1 && SectionPropsIn(view) == 1;
    }));
    log.quitAnswer = kQuitDiscard;
    window.close();
  });
  zect::zd::SetCurrentVolume(nullptr);
  ResetStudy();
}

// A distance or angle half drawn on the 2D page, then the print page and back: the tool went
// with the page, its button is up, and one press takes it again.
TEST(XrayPageInMainWindow, AMeasurementToolHalfUsedEndsWithThePageLeft) {
  if (!plat::test::RendersThroughX()) GTEST_SKIP() << "needs an X display";
  ResetStudy();
  UseSourceLanguageFile();
  ScratchFolder scratch("tolvane-xray-tools");
  ServiceLog log;
  CTolvaneDlg window(programwindow::ProgramPageServices(log, scratch.Path() / "Tolvane.cfg"));
  // The views post their clicks to the program's main window.
  window.SetRole(plat::WindowRole::Main);
  auto port = std::make_unique<MeasureToolsPort>(window);
  MeasureToolsPort& measure = *port;
  window.SetMeasureTools(std::move(port));

  RunModal(window, [&] {
    C2DDialog* page = LoadPanoramic(window);
    ASSERT_TRUE(page);
    vtkMFCWindowZE& view = *page->GetView();
    auto* panel = dynamic_cast<ToolPanel*>(window.GetToolPanel());
    ASSERT_TRUE(panel);
    const auto press = [&](int button, bool down) {
      panel->SetPressed(button, down);
      plat::SendMessage(window.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    };
    const QPoint centre(view.width() / 2, view.height() / 2);
    for (int tool : {kToolLineDistance, kToolAngle}) {
      SCOPED_TRACE(tool);
      press(tool, true);
      LeftClick(&view, centre);
      ASSERT_TRUE(plat::test::WaitUntil([&] { return measure.Manager().Drawing() != nullptr; }));
      window.ShowTabPage(1);
      plat::test::PumpEventsFor(50);
      window.ShowTabPage(0);
      plat::test::PumpEventsFor(50);
      EXPECT_FALSE(panel->IsPressed(tool)) << "the button shows a tool that is not in use";
      EXPECT_EQ(measure.Manager().Drawing(), nullptr);
      EXPECT_EQ(CurrentTool.load(), 0);

      press(tool, true);
      EXPECT_EQ(CurrentTool.load(), tool) << "one press did not take the tool again";
      LeftClick(&view, centre + QPoint(30, 10));
      EXPECT_TRUE(plat::test::WaitUntil([&] { return measure.Manager().Drawing() != nullptr; }));
      press(tool, false);
      plat::test::PumpEventsFor(50);
    }
    log.quitAnswer = kQuitDiscard;
    window.close();
  });
  CurrentTool.store(0);
  zect::zd::SetCurrentVolume(nullptr);
  ResetStudy();
}
