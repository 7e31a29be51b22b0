// The CT page inside the main window: a drag or a wheel step hands the slice planes to the main
// window's 3D view control as its clipping planes when 3D_CUT_PLANE_FROM_2D is on, and nothing
// when it is off.
#include <gtest/gtest.h>

#include <vector>

#include <vtkCommand.h>
#include <vtkImageData.h>
#include <vtkPlane.h>
#include <vtkPlaneCollection.h>

#include "app/core/AppGlobals.h"
#include "app/core/StudyInfo.h"
#include "app/mainwindow/MainWindowHarness.h"
#include "app/mainwindow/MainWindowTestEnv.h"
#include "data/CurrentVolume.h"
#include "platform/core/PrivateMessages.h"
#include "support/ScratchFolder.h"
#include "tests/workspaces/ct/RampVolume.h"
#include "widgets/vtkZeCrossRepresentation.h"
#include "widgets/vtkZeCrossWidget.h"
#include "workspaces/ct/SliceGeometry.h"
#include "workspaces/ct/ui/C3DDialog.h"
#include "workspaces/ui/WorkspacePages.h"

namespace {

/// The 3D view control as far as the page reaches it: the planes it was given, as normals.
class RecordingView3D : public I3DViewControl {
 public:
  void Init3DActor() override {}
  void SetupVoiBox() override {}
  vtkRenderer* Renderer() override { return nullptr; }
  void Render() override {}
  void SetClippingPlanes3D(vtkPlaneCollection* planes) override {
    std::vector<std::array<double, 3>> normals;
    for (int i = 0; i < planes->GetNumberOfItems(); ++i) {
      const double* n = planes->GetItem(i)->GetNormal();
      normals.push_back({n[0], n[1], n[2]});
    }
    calls.push_back(normals);
  }
  std::vector<std::vector<std::array<double, 3>>> calls;
};

void ExpectNormals(const std::vector<std::array<double, 3>>& actual, C3DDialog& page,
                   std::vector<int> slices) {
  ASSERT_EQ(actual.size(), slices.size());
  for (size_t i = 0; i < slices.size(); ++i) {
    const Point3 n = page.GetSliceNormal(slices[i]);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(actual[i][k], n[k], 1e-12) << i;
  }
}

TEST(CtPageInMainWindow, SlicePlanesClipThe3DViewOnlyWhenTheSettingIsOn) {
  if (!plat::test::RendersThroughX()) GTEST_SKIP() << "needs an X display";
  ResetStudy();
  UseSourceLanguageFile();
  ScratchFolder scratch("tolvane-ct-clip");
  ServiceLog log;
  MainWindowServices services = RecordingServices(log, scratch.Path() / "Tolvane.cfg");
  services.makePage = [](UINT idd, plat::WindowBase* tab) {
    std::unique_ptr<TabPageDialog> page = MakeWorkspacePage(idd, tab);
    return page ? std::move(page) : std::make_unique<TabPageDialog>(idd, tab);
  };
  CTolvaneDlg window(std::move(services));
  auto control = std::make_unique<RecordingView3D>();
  RecordingView3D* view3D = control.get();
  ASSERT_TRUE(window.Set3DViewControl(std::move(control)));

  RunModal(window, [&] {
    auto* page = dynamic_cast<C3DDialog*>(window.GetCtPage());
    ASSERT_TRUE(page);
    StudyInfo.DataKind = kDataKindCT;
    CurrentWindowLevel = {500, 2000};
    vtkSmartPointer<vtkImageData> ramp = ctslicestest::MakeRampVolume();
    plat::SendMessage(page->GetSafeHwnd(), UM_DATA_LOADED, zect::zd::VolumeToMessageParam(ramp), 0);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return page->Slices().FirstSlicesShown(); }));
    vtkZeCrossWidget* widget = page->GetCrossWidget(ctslices::kAxial);
    vtkZeCrossRepresentation* rep = page->GetCrossRepresentation(ctslices::kAxial);
    const auto move = [&](double x) {
      double p[3] = {x, 1, 0};
      rep->SetWorldPosition(p);
      widget->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
      // The posted clip update waits behind the other views' refreshes.
      const double x0 = page->GetCrossPoint()[0];
      EXPECT_TRUE(plat::test::WaitUntil([&] {
        const double* axes = page->Slices().ShownAxes(ctslices::kSagittal);
        return axes[3] == x0;
      }));
      plat::test::PumpEventsFor(100);
    };

    StudyInfo.Settings.CUT_PLANE_FROM_2D_3D = 0;
    move(2);
    EXPECT_TRUE(view3D->calls.empty());

    StudyInfo.Settings.CUT_PLANE_FROM_2D_3D = 1;
    move(3);
    EXPECT_TRUE(plat::test::WaitUntil([&] { return !view3D->calls.empty(); }));
    // The cross callback's lParam -1 (MoveAxis): the other two views' planes.
    ASSERT_FALSE(view3D->calls.empty());
    ExpectNormals(view3D->calls.back(), *page, {ctslices::kSagittal, ctslices::kCoronal});
    // A wheel step's lParam 2: the stepped view's own plane; another view id: unclipped.
    view3D->calls.clear();
    plat::SendMessage(page->GetSafeHwnd(), UM_3D_CLIP_UPDATE, 3050, 2);
    ASSERT_EQ(view3D->calls.size(), 1u);
    ExpectNormals(view3D->calls[0], *page, {ctslices::kCoronal});
    plat::SendMessage(page->GetSafeHwnd(), UM_3D_CLIP_UPDATE, 3051, -1);
    ASSERT_EQ(view3D->calls.size(), 2u);
    EXPECT_TRUE(view3D->calls[1].empty());

    log.quitAnswer = kQuitDiscard;
    window.close();
  });
  zect::zd::SetCurrentVolume(nullptr);
  ResetStudy();
}

}  // namespace
