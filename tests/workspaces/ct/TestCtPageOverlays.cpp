// The CT page with the main window's nerve and implant managers (Xvfb): the reslice workers cut
// the canals and implants into the slice views; the page makes the nerve handles of the plane a
// view comes to show.
#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkCollection.h>
#include <vtkProperty.h>

#include <cstdlib>

#include "tests/workspaces/ct/CtPageFixture.h"
#include "tests/workspaces/ct/PageNerveViews.h"
#include "implant/ImplantManager.h"
#include "panorama/NerveManager.h"
#include "platform/core/MessageBus.h"
#include "implant/ImplantTestScene.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "widgets/vtkZePolygonalHandleRepresentation3D.h"
#include "widgets/vtkZeSectionHandleWidget.h"

namespace {

vtkActor* LineActor(vtkMFCWindowZE* view, int i) {
  return vtkActor::SafeDownCast(view->GetLineActors()->GetItemAsObject(i));
}

class CtPageOverlaysTest : public ctpagetest::CtPageFixture {
 protected:
  void BeforeLoad() override {
    views_.page = page_.get();
    page_->SetNerveManager(&nerves_);
  }
  void TearDown() override {
    CurrentTool.store(0);
    if (page_) {
      page_->SetNerveManager(nullptr);
      page_->SetImplantManager(nullptr);
    }
    ctpagetest::CtPageFixture::TearDown();
  }
  /// A nerve along z at (x, y), through the axial plane, one point 0.3 above it.
  void AddNerve(double x, double y) {
    NerveNode* nerve = nerves_.AddNerve();
    nerve->record.DiameterMm = 2;
    for (double z : {-5.0, 0.3, 5.0}) nerve->points->InsertNextPoint(x, y, z);
    nerve->actor->GetProperty()->SetColor(1, 1, 0);
    ++nerves_.nerveCount;
    nerves_.currentIndex = nerves_.nerveCount - 1;
    nerves_.UpdateTube(nerves_.ListLength() - 1);
  }
  /// The axial view's coordinates of the world point (x, y, 0).
  void InAxialView(double x, double y, double view[2]) const {
    const SliceAxes& a = page_->GetViewAxes(ctslices::kAxial);
    view[0] = x * a.x[0] + y * a.x[1];
    view[1] = x * a.y[0] + y * a.y[1];
  }
  PageNerveViews views_;
  NerveManager nerves_{views_};
};

TEST_F(CtPageOverlaysTest, WorkersCutTheNervesIntoTheSliceViews) {
  AddNerve(3, 2);
  page_->RefreshSliceNerves();
  vtkMFCWindowZE* axial = page_->GetViewWindow(IDC_VIEW_AXIAL);
  vtkMFCWindowZE* sagittal = page_->GetViewWindow(IDC_VIEW_SAGITTAL);
  ASSERT_TRUE(plat::test::WaitUntil([&] {
    return page_->Slices().Overlay(ctslices::kAxial, ctslices::kOverlayNerves) != nullptr;
  }));
  vtkActor* cut = LineActor(axial, 0);
  ASSERT_TRUE(cut->GetVisibility());
  EXPECT_DOUBLE_EQ(cut->GetProperty()->GetColor()[1], 1);  // the nerve's colour
  // The ring about (3, 2) in the axial view's coordinates.
  double bounds[6], expected[2];
  cut->GetMapper()->GetInput()->GetBounds(bounds);
  InAxialView(3, 2, expected);
  EXPECT_NEAR((bounds[0] + bounds[1]) / 2, expected[0], 0.05);
  EXPECT_NEAR((bounds[2] + bounds[3]) / 2, expected[1], 0.05);
  EXPECT_NEAR(bounds[1] - bounds[0], 2, 0.05);
  EXPECT_FALSE(LineActor(axial, 1)->GetVisibility());
  // The sagittal plane x = 0 passes beside the tube.
  EXPECT_FALSE(LineActor(sagittal, 0)->GetVisibility());

  // Hidden: the next cut draws nothing.
  nerves_.GetNerve(0)->record.Visible = 0;
  page_->RefreshSliceNerves();
  ASSERT_TRUE(plat::test::WaitUntil([&] { return !LineActor(axial, 0)->GetVisibility(); }));
}

TEST_F(CtPageOverlaysTest, AViewShowingAnotherPlaneGetsTheHandlesOfIt) {
  AddNerve(3, 2);
  ASSERT_TRUE(plat::test::WaitUntil([&] { return page_->Slices().FirstSlicesShown(); }));
  CurrentTool.store(kToolNerveEditing);
  vtkMFCWindowZE* axial = page_->GetViewWindow(IDC_VIEW_AXIAL);
  ASSERT_EQ(axial->GetWidgets()->GetNumberOfItems(), 0);
  // The axial plane 0.2 up: still within reach of the point 0.3 above the middle.
  Point3 cross = page_->GetCrossPoint();
  cross[2] += 0.2;
  page_->SetCrossPoint(cross);
  page_->RequestSliceRefresh(IDC_VIEW_AXIAL);
  ASSERT_TRUE(plat::test::WaitUntil([&] { return axial->GetWidgets()->GetNumberOfItems() == 1; }));
  auto* widget = vtkZeSectionHandleWidget::SafeDownCast(axial->GetWidgets()->GetItemAsObject(0));
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->OwnerIndex, 1);  // the point 0.3 above the plane
  EXPECT_EQ(widget->OwnerSubIndex, 0);
  EXPECT_TRUE(widget->GetEnabled());
  auto* rep = vtkZePolygonalHandleRepresentation3D::SafeDownCast(widget->GetRepresentation());
  EXPECT_DOUBLE_EQ(rep->GetProperty()->GetColor()[0], 0);  // blue: made on this thread
  double expected[2];
  InAxialView(3, 2, expected);
  EXPECT_NEAR(rep->HandleCenter[0], expected[0], 1e-6);
  EXPECT_NEAR(rep->HandleCenter[1], expected[1], 1e-6);
}

TEST_F(CtPageOverlaysTest, WorkersCutTheImplantsIntoSectionHandles) {
  ImplantSettingsScope settings;
  RecordingImplantHost host;
  ImplantManager implants(host);
  implants.ModelPolyData = CylinderModel(2, 10);
  ImplantManager::AddAxisLine(implants.ModelPolyData);
  implants.CurrentImplant = LibraryRow(10);
  page_->SetImplantManager(&implants);
  const double lower[3] = {-2, 1, -5};
  implants.AddImplant(lower);
  page_->RefreshSliceImplants();
  vtkMFCWindowZE* axial = page_->GetViewWindow(IDC_VIEW_AXIAL);
  vtkMFCWindowZE* coronal = page_->GetViewWindow(IDC_VIEW_CORONAL);
  ASSERT_TRUE(plat::test::WaitUntil([&] {
    return axial->GetHandleWidgets()->GetNumberOfItems() == 1 &&
           coronal->GetHandleWidgets()->GetNumberOfItems() == 1;
  }));
  auto* widget =
      vtkZeSectionHandleWidget::SafeDownCast(axial->GetHandleWidgets()->GetItemAsObject(0));
  EXPECT_EQ(widget->OwnerIndex, 0);
  EXPECT_EQ(widget->OwnerViewId, IDC_VIEW_AXIAL);
  EXPECT_TRUE(widget->GetEnabled());
  auto* rep = vtkZePolygonalHandleRepresentation3D::SafeDownCast(widget->GetRepresentation());
  double bounds[6];
  rep->GetHandle()->GetBounds(bounds);
  double expected[2];
  InAxialView(-2, 1, expected);  // the ring of radius 2 about (-2, 1)
  EXPECT_NEAR((bounds[0] + bounds[1]) / 2, expected[0], 1e-3);
  EXPECT_NEAR((bounds[2] + bounds[3]) / 2, expected[1], 1e-3);
  EXPECT_NEAR(bounds[1] - bounds[0], 4, 1e-3);
  // The implant goes: so does its outline.
  implants.Reset();
  page_->RefreshSliceImplants();
  ASSERT_TRUE(
      plat::test::WaitUntil([&] { return axial->GetHandleWidgets()->GetNumberOfItems() == 0; }));
}

}  // namespace
