// Clicks of the tool in use on the CT page in the program's window: the tool takes them before
// a planted implant's section, the handles of other tools and the cross marker. A curve being
// drawn gets every point clicked, also on two overlapping implants (none is selected, no
// collision box); the airway seed's click on the axial cross line or on an implant is a seed.
// Without a tool the click is the section's, and the section lives through its collision box.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QMouseEvent>

#include <vtkCallbackCommand.h>
#include <vtkCollection.h>
#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkContourRepresentation.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkInteractorObserver.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkWeakPointer.h>

#include "implant/ImplantManager.h"
#include "implant/ImplantTestScene.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/ModalAnswerer.h"
#include "ports/PostedRecordCopy.h"
#include "tests/app/AxialViewInput.h"
#include "tests/app/ProgramWindowRig.h"
#include "tests/workspaces/ct/RampVolume.h"
#include "views/ViewIds.h"
#include "views/ViewPickInfo.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "widgets/vtkZeCrossRepresentation.h"
#include "widgets/vtkZeFinalPointActionContourWidget.h"
#include "widgets/vtkZePolygonalHandleRepresentation3D.h"
#include "widgets/vtkZeSectionHandleWidget.h"
#include "workspaces/ct/SliceGeometry.h"

namespace {

using axialinput::Click;
using axialinput::DisplayOf;
using axialinput::OnAnImplantSection;
using axialinput::PixelOf;
using ctslices::kAxial;

class CtPageClicksInMainWindow : public programwindow::ProgramWindowTest {
 protected:
  /// Runs script in the program's window once its CT page shows the ramp; every modal box
  /// that opens meanwhile is counted in boxes_ and closed (after whileBoxOpen_).
  void RunWithRamp(const std::function<void(CTolvaneDlg&, C3DDialog&)>& script) {
    ServiceLog log;
    std::unique_ptr<CTolvaneDlg> window = MakeWindow(log);
    StudyInfo.DataKind = kDataKindCT;
    StudyInfo.Settings.SLICE_SPACEBETWEEN = 4;
    StudyInfo.Settings.SLICE_LENGTH = 30;
    StudyInfo.Settings.IMPLANT_LINE_LENGTH = 2;
    StudyInfo.PixelSpacing[0] = StudyInfo.PixelSpacing[1] = 1;
    CurrentWindowLevel = {500, 2000};
    plat::test::ModalAnswerer closer([this](QWidget* modal) {
      ++boxes_;
      if (whileBoxOpen_) whileBoxOpen_();
      modal->close();
      return false;
    });
    vtkSmartPointer<vtkImageData> ramp = ctslicestest::MakeRampVolume();
    programwindow::RunWithVolumeShown(*window, log, ramp,
                                      [&](C3DDialog& page) { script(*window, page); });
  }

  /// Implants of radius 2 and length 10 standing on (x, -1, -5), one per x, their sections
  /// drawn in the axial view; none selected.
  static void Plant(CTolvaneDlg& window, C3DDialog& page, std::initializer_list<double> xs) {
    std::vector<std::pair<double, double>> feet;
    for (double x : xs) feet.emplace_back(x, -1);
    ASSERT_TRUE(axialinput::Plant(*window.GetImplantManager(), page, feet));
  }

  int boxes_ = 0;
  std::function<void()> whileBoxOpen_;  ///< runs in each box's event loop before it closes
};

// Draw curve: five points, the middle one on the ring of the first of two overlapping implants.
TEST_F(CtPageClicksInMainWindow, ACurveBeingDrawnGetsTheClicksOnImplants) {
  RunWithRamp([&](CTolvaneDlg& window, C3DDialog& page) {
    Plant(window, page, {1.5, 2.5});
    boxes_ = 0;
    const double points[][2] = {{-7, -4}, {-4, 3}, {3.5, -1}, {4, 3}, {7, -4}};
    ASSERT_TRUE(OnAnImplantSection(page, points[2][0], points[2][1]));

    window.GetToolPanel()->SetButtonPressed(1048, true);
    plat::SendMessage(window.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(1048, BN_CLICKED), 0);
    vtkZeFinalPointActionContourWidget* curve = page.GetCurveWidget(0);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return curve->GetEnabled() != 0; }));
    for (const auto& p : points) Click(page, PixelOf(page, p[0], p[1]));
    plat::test::PumpEventsFor(100);

    EXPECT_EQ(window.GetImplantManager()->SelectedIndex, -1) << "an implant took a click";
    EXPECT_EQ(boxes_, 0) << "a box opened (the collision warning)";
    ASSERT_TRUE(curve->GetEnabled()) << "the drawing ended";
    // Following the cursor, the widget's last node is the pointer's.
    vtkContourRepresentation* rep = curve->GetContourRepresentation();
    ASSERT_EQ(rep->GetNumberOfNodes(), 6);
    for (int i = 0; i < 5; ++i) {
      double node[2], clicked[2];
      rep->GetNthNodeDisplayPosition(i, node);
      DisplayOf(page, points[i][0], points[i][1], clicked);
      EXPECT_LT(std::hypot(node[0] - clicked[0], node[1] - clicked[1]), 1.5) << "point " << i;
    }
    Click(page, PixelOf(page, points[4][0], points[4][1]), Qt::RightButton);
    EXPECT_TRUE(plat::test::WaitUntil([&] { return page.IsPanoramaLayoutShown(); }));
  });
}

// The airway seed: a click on the axial cross line (5 mm right of the crossing) or on an
// implant's ring is a seed, and neither the cross nor the implant moves or is selected.
TEST_F(CtPageClicksInMainWindow, TheAirwaySeedTakesClicksOnTheCrossLineAndOnImplants) {
  const struct {
    const char* where;
    bool onImplant;
  } cases[] = {{"on the axial cross line", false}, {"on an implant", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    RunWithRamp([&](CTolvaneDlg& window, C3DDialog& page) {
      Plant(window, page, {1.5});
      std::vector<ViewPickInfo> seeds;
      window.MapMessage(UM_AIRWAY_SEED, [&](WPARAM w, LPARAM) -> LRESULT {
        if (std::unique_ptr<ViewPickInfo> pick = TakeRecordCopy<ViewPickInfo>(w))
          seeds.push_back(*pick);
        return 1;
      });
      const Point3 cross = page.GetCrossPoint();
      const double at[2] = {c.onImplant ? 3.5 : cross[0] + 5, c.onImplant ? -1 : cross[1]};
      if (c.onImplant) {
        ASSERT_TRUE(OnAnImplantSection(page, at[0], at[1]));
      } else {
        double d[2];
        DisplayOf(page, at[0], at[1], d);
        ASSERT_NE(page.GetCrossRepresentation(kAxial)->ComputeInteractionState(
                      static_cast<int>(std::lround(d[0])), static_cast<int>(std::lround(d[1]))),
                  vtkHandleRepresentation::Outside);
      }

      CurrentTool.store(kToolAirwaySeed);
      Click(page, PixelOf(page, at[0], at[1]));
      ASSERT_TRUE(plat::test::WaitUntil([&] { return !seeds.empty(); }, 5000))
          << "the click was not a seed";
      EXPECT_EQ(seeds.size(), 1u);
      EXPECT_EQ(seeds[0].viewId, IDC_VIEW_AXIAL);
      EXPECT_EQ(CurrentTool.load(), kToolAirwaySeed);
      const Point3 now = page.GetCrossPoint();
      EXPECT_EQ(std::hypot(now[0] - cross[0], now[1] - cross[1], now[2] - cross[2]), 0);
      EXPECT_EQ(window.GetImplantManager()->SelectedIndex, -1);
      CurrentTool.store(0);
    });
  }
}

// No tool: a click on a section of two overlapping implants is the section's (the implant is
// selected and the collision box warns). The views make their sections anew while the box is
// open: the clicked section, whose release is still being handled, lives on to its end.
TEST_F(CtPageClicksInMainWindow, ASectionClickOutlivesItsSectionRedrawnUnderTheCollisionBox) {
  RunWithRamp([&](CTolvaneDlg& window, C3DDialog& page) {
    Plant(window, page, {1.5, 2.5});
    boxes_ = 0;
    ImplantManager& implants = *window.GetImplantManager();
    vtkCollection* handles = page.GetViewWindow(IDC_VIEW_AXIAL)->GetHandleWidgets();
    // The section the press grabs (gone once nothing holds it).
    struct Grab {
      vtkWeakPointer<vtkObject> section;
      bool taken = false;
    } grab;
    vtkWeakPointer<vtkObject>& clicked = grab.section;
    vtkNew<vtkCallbackCommand> grabbed;
    grabbed->SetClientData(&grab);
    grabbed->SetCallback([](vtkObject* caller, unsigned long, void* client, void*) {
      auto* grab = static_cast<Grab*>(client);
      grab->section = caller;
      grab->taken = true;
    });
    bool livedWhileOpen = false;
    whileBoxOpen_ = [&] {
      OverlayView view;
      double axes[16];
      ASSERT_TRUE(page.OverlayViewOf(IDC_VIEW_AXIAL, view) && page.ViewAxes(IDC_VIEW_AXIAL, axes));
      implants.ShowSectionsInSliceView(view, axes);
      livedWhileOpen = clicked != nullptr;
    };
    ASSERT_TRUE(OnAnImplantSection(page, 3.5, -1));
    for (int i = 0; i < handles->GetNumberOfItems(); ++i)
      handles->GetItemAsObject(i)->AddObserver(vtkCommand::StartInteractionEvent, grabbed);
    Click(page, PixelOf(page, 3.5, -1));
    ASSERT_TRUE(grab.taken) << "no section took the press";
    ASSERT_TRUE(plat::test::WaitUntil([&] { return boxes_ > 0; }, 5000));
    plat::test::PumpEventsFor(100);
    EXPECT_EQ(boxes_, 1);
    EXPECT_TRUE(livedWhileOpen) << "the clicked section went while its release was handled";
    EXPECT_NE(implants.SelectedIndex, -1);
    EXPECT_EQ(handles->GetNumberOfItems(), 2);
    whileBoxOpen_ = nullptr;
  });
}

}  // namespace
