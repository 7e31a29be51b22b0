// The CT page with a volume under Xvfb: UM_DATA_LOADED starts the three slices through the
// reslice threads, a cross move reslices the other two views, the tool panel's window/level
// reaches the tables, hover texts, scroll bars, ResetViews and the threads' end.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>

#include <cmath>
#include <memory>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkImageActor.h>
#include <vtkImageMapToColors.h>
#include <vtkImageMapper3D.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderer.h>
#include <vtkCommand.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkTextActor.h>
#include <vtkTransform.h>
#include <vtkWindowLevelLookupTable.h>

#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "ports/PostedRecordCopy.h"
#include "data/CurrentVolume.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/GuiTestApp.h"
#include "tests/platform/ui/ModalAnswerer.h"
#include "platform/ui/Window.h"
#include "tests/workspaces/ct/CtPageFixture.h"
#include "tests/workspaces/ct/RampVolume.h"
#include "views/ViewIds.h"
#include "views/ViewPickInfo.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "widgets/vtkZeCrossEvents.h"
#include "widgets/vtkZeCrossRepresentation.h"
#include "widgets/vtkZeCrossWidget.h"
#include "workspaces/ct/SliceFilter.h"
#include "workspaces/ct/SliceGeometry.h"
#include "workspaces/ct/ui/C3DDialog.h"
#include "workspaces/ct/ui/View3DWindow.h"

namespace {

using ctslicestest::MakeRampVolume;
using ctslicestest::RampAt;

/// Every pixel of the view's shown slice whose world point (through F(V)) lies inside the ramp
/// holds the ramp's value there: the view shows the plane the page's state names.
void ExpectShowsPlane(C3DDialog& page, int slice) {
  ctslices::SlicePipelines& slices = page.Slices();
  vtkImageData* image = slices.ShownImage(slice);
  ASSERT_NE(image, nullptr) << slice;
  auto frame = slices.Frame(slice);
  int checked = 0;
  for (vtkIdType id = 0; id < image->GetNumberOfPoints(); ++id) {
    double p[3];
    image->GetPoint(id, p);
    p[2] = 0;
    double world[3];
    ctslices::DisplayToWorld(frame, p, world);
    if (std::abs(world[0]) > 9 || std::abs(world[1]) > 9 || std::abs(world[2]) > 9) continue;
    ASSERT_NEAR(image->GetPointData()->GetScalars()->GetComponent(id, 0), RampAt(world), 1.0)
        << "slice " << slice << " at " << world[0] << ", " << world[1] << ", " << world[2];
    ++checked;
  }
  EXPECT_GT(checked, 50) << "slice " << slice;
}

/// The origin of the axes a view's shown slice was made with.
void ExpectShownOrigin(C3DDialog& page, int slice, const double cross[3]) {
  const double* axes = page.Slices().ShownAxes(slice);
  EXPECT_NEAR(axes[3], cross[0], 1e-9) << slice;
  EXPECT_NEAR(axes[7], cross[1], 1e-9) << slice;
  EXPECT_NEAR(axes[11], cross[2], 1e-9) << slice;
}

class CtPageSlicesTest : public ctpagetest::CtPageFixture {
 protected:
  // Each test loads the ramp itself (or not at all).
  vtkSmartPointer<vtkImageData> VolumeToLoad() override { return nullptr; }
  /// Loads the ramp as the main window does and waits for its first three slices.
  void Load() { LoadVolume(MakeRampVolume()); }
  /// Waits until the view's shown slice was made at cross.
  bool WaitShownAt(int slice, const double cross[3]) {
    return plat::test::WaitUntil([&] {
      const double* axes = page_->Slices().ShownAxes(slice);
      return std::abs(axes[3] - cross[0]) < 1e-9 && std::abs(axes[7] - cross[1]) < 1e-9 &&
             std::abs(axes[11] - cross[2]) < 1e-9;
    });
  }
};

TEST_F(CtPageSlicesTest, LoadShowsTheThreeDefaultPlanesThroughTheWorkers) {
  for (int slice = 0; slice < 3; ++slice) EXPECT_NE(page_->SliceThreadId(slice), 0u) << slice;
  Load();
  EXPECT_EQ(loadSolutions_, 1);
  // 20 mm cube, factor 0.5: half the largest extent over the factor.
  EXPECT_DOUBLE_EQ(StudyInfo.CameraScale2D, 20.0);
  const double origin[3] = {0, 0, 0};
  for (int slice = 0; slice < 3; ++slice) {
    ExpectShowsPlane(*page_, slice);
    ExpectShownOrigin(*page_, slice, origin);
    vtkMFCWindowZE* view = page_->GetViewWindow(ctslices::ViewIdOfSlice(slice));
    EXPECT_TRUE(view->GetActiveCamera()->GetParallelProjection()) << slice;
    EXPECT_DOUBLE_EQ(view->GetActiveCamera()->GetParallelScale(), 20.0);
    EXPECT_TRUE(page_->GetCrossWidget(slice)->GetEnabled()) << slice;
    EXPECT_DOUBLE_EQ(page_->Slices().LookupTable(slice)->GetWindow(), 2000) << slice;
  }
  // The page and the chains share the volume; no copy of it.
  EXPECT_EQ(page_->Slices().Volume(), ramp_.Get());
  plat::test::PumpEventsFor(150);
  EXPECT_EQ(loadSolutions_, 1) << "timer 100 posts UM_LOAD_SOLUTION once";
}

TEST_F(CtPageSlicesTest, NullVolumeDoesNothing) {
  std::wstring shown;
  plat::test::ModalAnswerer answer([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) return false;
    shown = box->text().toStdWString();
    box->button(QMessageBox::Ok)->click();
    return true;
  });
  EXPECT_EQ(plat::SendMessage(page_->GetSafeHwnd(), UM_DATA_LOADED, 0, 0), 0);
  EXPECT_EQ(shown, L"3DDialog:ImageData Pointer is NULL");
  plat::test::PumpEventsFor(150);
  EXPECT_EQ(loadSolutions_, 0);
  EXPECT_FALSE(page_->Slices().Built());
}

TEST_F(CtPageSlicesTest, CrossMoveMovesTheOtherTwoPlanes) {
  Load();
  struct Case {
    int slice;
    double display[3];
  };
  const Case cases[] = {{ctslices::kAxial, {3, -2, 0}},
                        {ctslices::kSagittal, {-4, 5, 0}},
                        {ctslices::kCoronal, {2, 6, 0}}};
  for (const Case& c : cases) {
    vtkZeCrossRepresentation* rep = page_->GetCrossRepresentation(c.slice);
    double display[3] = {c.display[0], c.display[1], c.display[2]};
    rep->SetWorldPosition(display);
    // The page reads the handle's centre, as the widget's move step leaves it.
    double centre[3];
    rep->GetHandleCenter(centre);
    EXPECT_NEAR(centre[0], display[0], 1e-3);
    EXPECT_NEAR(centre[1], display[1], 1e-3);
    // The view's plane stays where it is: the world point is the plane's foot of the world
    // origin plus the handle's in-plane offset along the view's axes.
    const SliceAxes axes = page_->GetViewAxes(c.slice);
    const Point3 before = page_->GetCrossPoint();
    const double depth = before[0] * axes.normal[0] + before[1] * axes.normal[1] +
                         before[2] * axes.normal[2];
    double expected[3];
    for (int i = 0; i < 3; ++i)
      expected[i] = depth * axes.normal[i] + centre[0] * axes.x[i] + centre[1] * axes.y[i];
    page_->GetCrossWidget(c.slice)->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
    const Point3 cross = page_->GetCrossPoint();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(cross[i], expected[i], 1e-9) << c.slice;
    // The dragged view is resliced at once, the other two by their queued refreshes.
    ExpectShownOrigin(*page_, c.slice, expected);
    for (int other : ctslices::OtherSlices(c.slice))
      ASSERT_TRUE(WaitShownAt(other, expected)) << c.slice << " -> " << other;
    for (int slice = 0; slice < 3; ++slice) ExpectShowsPlane(*page_, slice);
  }
}

TEST_F(CtPageSlicesTest, ManyMoveStepsKeepTheDraggedViewsPlane) {
  Load();
  for (int slice : {ctslices::kAxial, ctslices::kSagittal, ctslices::kCoronal}) {
    const SliceAxes axes = page_->GetViewAxes(slice);
    auto depth = [&] {
      const Point3 cross = page_->GetCrossPoint();
      return cross[0] * axes.normal[0] + cross[1] * axes.normal[1] + cross[2] * axes.normal[2];
    };
    const double start = depth();
    vtkZeCrossRepresentation* rep = page_->GetCrossRepresentation(slice);
    for (int step = 0; step < 100; ++step) {
      double display[3] = {1.0 + 0.01 * step, -1.0, 0};
      rep->SetWorldPosition(display);
      page_->GetCrossWidget(slice)->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
    }
    // A measurement in that plane stays shown: it hides beyond 0.00001 mm.
    EXPECT_NEAR(depth(), start, 1e-9) << slice;
  }
}

TEST_F(CtPageSlicesTest, TurningTheAxialCrossTurnsTheOtherViews) {
  Load();
  vtkZeCrossRepresentation* rep = page_->GetCrossRepresentation(ctslices::kAxial);
  const SliceAxes sagittal = page_->GetViewAxes(ctslices::kSagittal);
  const SliceAxes axial = page_->GetViewAxes(ctslices::kAxial);
  // A 90 degree turn in three steps as the widget's turn step reports them.
  ctslices::SliceState expected = page_->Slices().State();
  for (int step = 0; step < 3; ++step) {
    rep->dAngle = 30;
    ctslices::RotateOtherViews(expected, ctslices::kAxial, 30);
    page_->GetCrossWidget(ctslices::kAxial)
        ->InvokeEvent(vtkZeCrossEvents::CrossRotatedEvent, nullptr);
  }
  for (int slice : {ctslices::kSagittal, ctslices::kCoronal})
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(page_->GetViewAxes(slice).normal[i], expected.axes[slice].normal[i], 1e-9);
  // The sagittal normal turned a quarter about the axial normal; the axial axes stay.
  double dot = 0;
  for (int i = 0; i < 3; ++i) {
    dot += page_->GetViewAxes(ctslices::kSagittal).normal[i] * sagittal.normal[i];
    EXPECT_DOUBLE_EQ(page_->GetViewAxes(ctslices::kAxial).normal[i], axial.normal[i]);
  }
  EXPECT_NEAR(dot, 0, 1e-9);
  // The queued refreshes reslice the other two views with the turned axes.
  for (int slice : {ctslices::kSagittal, ctslices::kCoronal}) {
    ASSERT_TRUE(plat::test::WaitUntil([&] {
      const double* axes = page_->Slices().ShownAxes(slice);
      for (int i = 0; i < 3; ++i)
        if (std::abs(axes[4 * i + 2] - expected.axes[slice].normal[i]) > 1e-9) return false;
      return true;
    })) << slice;
    ExpectShowsPlane(*page_, slice);
  }
}

TEST_F(CtPageSlicesTest, TurnedStateReachesTheOtherViewsAndResetRestoresDefaults) {
  Load();
  ctslices::SliceState turned = page_->Slices().State();
  ctslices::RotateOtherViews(turned, ctslices::kAxial, 30);
  turned.cross[0] = 2;
  turned.cross[2] = -3;
  page_->Slices().Publish(turned);
  for (int slice : {ctslices::kSagittal, ctslices::kCoronal}) {
    plat::SendMessage(page_->GetSafeHwnd(), UM_VIEW_REFRESH, ctslices::ViewIdOfSlice(slice), 0);
    ExpectShownOrigin(*page_, slice, turned.cross);
    ExpectShowsPlane(*page_, slice);
    const double* axes = page_->Slices().ShownAxes(slice);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(axes[4 * i + 2], turned.axes[slice].normal[i], 1e-9) << slice;
  }
  // Restore (1109 on a CT data set): default axes, the volume's centre.
  page_->ResetViews();
  const ctslices::SliceState defaults = ctslices::DefaultSliceState();
  for (int slice = 0; slice < 3; ++slice) {
    ExpectShownOrigin(*page_, slice, defaults.cross);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(page_->GetViewAxes(slice).normal[i], defaults.axes[slice].normal[i], 1e-12);
    ExpectShowsPlane(*page_, slice);
  }
}

TEST_F(CtPageSlicesTest, WindowLevelOfTheToolPanelReachesTheTables) {
  Load();
  // As the tool panel posts it: CurrentWindowLevel set, then the values to the three reslice
  // threads and the message to the page, which reads CurrentWindowLevel.
  const WPARAM width = 400;
  const LPARAM centre = -100;
  CurrentWindowLevel.Width = 400;
  CurrentWindowLevel.Center = -100;
  for (int slice = 0; slice < 3; ++slice)
    ASSERT_TRUE(
        plat::PostThreadMessage(page_->SliceThreadId(slice), UM_WINDOW_LEVEL, width, centre));
  plat::PostMessage(page_->GetSafeHwnd(), UM_WINDOW_LEVEL, width, centre);
  ASSERT_TRUE(plat::test::WaitUntil([&] {
    for (int slice = 0; slice < 3; ++slice)
      if (page_->Slices().LookupTable(slice)->GetWindow() != 400) return false;
    return true;
  }));
  for (int slice = 0; slice < 3; ++slice)
    EXPECT_DOUBLE_EQ(page_->Slices().LookupTable(slice)->GetLevel(), -100);
  // A later slice keeps the slider's values.
  page_->SetCrossPoint({1, 1, 1});
  plat::SendMessage(page_->GetSafeHwnd(), UM_VIEW_REFRESH, IDC_VIEW_AXIAL, 0);
  EXPECT_DOUBLE_EQ(page_->Slices().LookupTable(ctslices::kAxial)->GetWindow(), 400);
}

TEST_F(CtPageSlicesTest, HoverShowsTheGreyValueOrN) {
  Load();
  struct Case {
    double p[2];
    bool inside;
  };
  const Case cases[] = {{{2, 3}, true}, {{-4, 1}, true}, {{500, 0}, false}};
  vtkMFCWindowZE* view = page_->GetViewWindow(IDC_VIEW_AXIAL);
  for (const Case& c : cases) {
    ViewPickInfo info;
    info.viewId = IDC_VIEW_AXIAL;
    info.worldX = c.p[0];
    info.worldY = c.p[1];
    double world[3];
    const double p[3] = {c.p[0], c.p[1], 0};
    ctslices::DisplayToWorld(page_->Slices().Frame(ctslices::kAxial), p, world);
    const std::string expected =
        c.inside ? std::to_string(static_cast<int>(std::trunc(RampAt(world)))) : "N";
    view->GetValueTextActor()->SetInput("");
    ASSERT_TRUE(PostRecordCopy(page_->GetSafeHwnd(), UM_VIEW_PICK_HOVER, info, 0));
    auto shown = [&] {
      const char* text = view->GetValueTextActor()->GetInput();
      return std::string(text ? text : "");
    };
    plat::test::WaitUntil([&] { return !shown().empty(); });
    EXPECT_EQ(shown(), expected) << c.p[0] << ", " << c.p[1];
  }
}

TEST_F(CtPageSlicesTest, StoppedThreadsTakeNoMoreRequests) {
  Load();
  page_->StopSliceThreads();
  for (int slice = 0; slice < 3; ++slice) EXPECT_EQ(page_->SliceThreadId(slice), 0u);
  // A refresh on the UI thread still works without them.
  page_->SetCrossPoint({0, 0, 4});
  plat::SendMessage(page_->GetSafeHwnd(), UM_VIEW_REFRESH, IDC_VIEW_SAGITTAL, 0);
  const double cross[3] = {0, 0, 4};
  ExpectShownOrigin(*page_, ctslices::kSagittal, cross);
}

/// The points of the outline actor of a slice in the 3D view.
vtkPoints* OutlinePoints(C3DDialog& page, int slice) {
  auto* actor = vtkActor::SafeDownCast(page.GetSlicePlaneProp(slice));
  if (!actor || !actor->GetMapper()) return nullptr;
  auto* polyData = vtkPolyData::SafeDownCast(actor->GetMapper()->GetInput());
  return polyData ? polyData->GetPoints() : nullptr;
}

TEST_F(CtPageSlicesTest, OutlinesAndCursorInThe3DViewFollowTheEndOfADrag) {
  Load();
  vtkRenderer* renderer = View3DWindow->GetRenderer();
  for (int slice = 0; slice < 3; ++slice) {
    vtkProp* prop = page_->GetSlicePlaneProp(slice);
    ASSERT_NE(prop, nullptr);
    EXPECT_TRUE(renderer->HasViewProp(prop)) << slice;
    // Hidden until check box 1037 shows them (the main window toggles on the first one).
    EXPECT_FALSE(prop->GetVisibility()) << slice;
    // Through the volume's centre: the box cut by a plane, four corners in a closed loop.
    ASSERT_NE(OutlinePoints(*page_, slice), nullptr);
    EXPECT_EQ(OutlinePoints(*page_, slice)->GetNumberOfPoints(), 4) << slice;
  }
  EXPECT_TRUE(renderer->HasViewProp(page_->Get3DCursorActor()));
  EXPECT_EQ(page_->GetSlicePlaneProp(3), nullptr);

  // A drag of the axial cross: press, one move, release.
  vtkZeCrossWidget* widget = page_->GetCrossWidget(ctslices::kAxial);
  vtkZeCrossRepresentation* rep = page_->GetCrossRepresentation(ctslices::kAxial);
  widget->InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
  double display[3] = {3, -2, 0};
  rep->SetWorldPosition(display);
  widget->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
  const Point3 cross = page_->GetCrossPoint();
  // The outlines stay until the drag ends.
  plat::test::PumpEventsFor(30);
  EXPECT_NEAR(OutlinePoints(*page_, ctslices::kSagittal)->GetPoint(0)[0], 0, 1e-9);
  widget->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
  ASSERT_TRUE(plat::test::WaitUntil([&] {
    vtkPoints* points = OutlinePoints(*page_, ctslices::kSagittal);
    return points && std::abs(points->GetPoint(0)[0] - cross[0]) < 1e-9;
  }));
  // Each outline lies in its plane through the new cross point.
  for (int slice = 0; slice < 3; ++slice) {
    vtkPoints* points = OutlinePoints(*page_, slice);
    const Point3 n = page_->GetSliceNormal(slice);
    for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
      const double* p = points->GetPoint(i);
      double d = 0;
      for (int k = 0; k < 3; ++k) d += (p[k] - cross[k]) * n[k];
      EXPECT_NEAR(d, 0, 1e-9) << slice;
    }
  }
  const double* cursor = page_->Get3DCursorActor()->GetPosition();
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(cursor[k], cross[k], 1e-9);
}

TEST_F(CtPageSlicesTest, ZoomOfOneSliceViewReachesTheOtherTwo) {
  Load();
  struct Case {
    int viewId;
    std::array<int, 2> followers;
  };
  const Case cases[] = {{IDC_VIEW_AXIAL, {IDC_VIEW_CORONAL, IDC_VIEW_SAGITTAL}},
                        {IDC_VIEW_SAGITTAL, {IDC_VIEW_AXIAL, IDC_VIEW_CORONAL}},
                        {IDC_VIEW_CORONAL, {IDC_VIEW_AXIAL, IDC_VIEW_SAGITTAL}}};
  double scale = 11;
  for (const Case& c : cases) {
    const double own = page_->GetViewWindow(c.viewId)->GetActiveCamera()->GetParallelScale();
    EXPECT_EQ(plat::SendMessage(page_->GetSafeHwnd(), UM_VIEW_ZOOM_SYNC, c.viewId,
                                static_cast<LPARAM>(scale)),
              1);
    for (int follower : c.followers)
      EXPECT_DOUBLE_EQ(page_->GetViewWindow(follower)->GetActiveCamera()->GetParallelScale(), scale)
          << c.viewId << " -> " << follower;
    EXPECT_DOUBLE_EQ(page_->GetViewWindow(c.viewId)->GetActiveCamera()->GetParallelScale(), own);
    scale += 4;
  }
  // The 3D view's zoom is its own.
  plat::SendMessage(page_->GetSafeHwnd(), UM_VIEW_ZOOM_SYNC, IDC_VIEW_3D, 99);
  EXPECT_DOUBLE_EQ(page_->GetViewWindow(IDC_VIEW_AXIAL)->GetActiveCamera()->GetParallelScale(),
                   scale - 4);
}

TEST_F(CtPageSlicesTest, FilteredViewFiltersEveryNewSliceUntilSwitchedOff) {
  Load();
  ctslices::SlicePipelines& slices = page_->Slices();
  const auto packed = [](int amount, int mode) {
    return static_cast<LPARAM>((static_cast<uint64_t>(static_cast<uint16_t>(amount)) << 16) |
                               static_cast<uint16_t>(mode));
  };
  const auto actorInput = [&](int slice) {
    return slices.Actor(slice)->GetMapper()->GetInputAlgorithm();
  };
  const auto expectFiltered = [&](int slice, int amount) {
    vtkImageMapToColors* filter = slices.FilterColorMap(slice);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(actorInput(slice), filter);
    EXPECT_EQ(filter->GetLookupTable(), slices.LookupTable(slice));
    vtkSmartPointer<vtkImageData> expected =
        ctslices::FilterSlice(slices.ShownImage(slice), amount);
    auto* input = vtkImageData::SafeDownCast(filter->GetInputDataObject(0, 0));
    ASSERT_NE(input, nullptr);
    vtkDataArray* a = input->GetPointData()->GetScalars();
    vtkDataArray* b = expected->GetPointData()->GetScalars();
    ASSERT_EQ(a->GetNumberOfTuples(), b->GetNumberOfTuples());
    for (vtkIdType k = 0; k < a->GetNumberOfTuples(); ++k)
      ASSERT_DOUBLE_EQ(a->GetComponent(k, 0), b->GetComponent(k, 0)) << k;
  };
  // A mode other than 0 is ignored.
  plat::SendMessage(page_->GetSafeHwnd(), UM_IMAGE_FILTER, IDC_VIEW_AXIAL, packed(3, 1));
  EXPECT_EQ(slices.FilterColorMap(ctslices::kAxial), nullptr);
  EXPECT_EQ(actorInput(ctslices::kAxial), slices.ColorMap(ctslices::kAxial));

  plat::SendMessage(page_->GetSafeHwnd(), UM_IMAGE_FILTER, IDC_VIEW_AXIAL, packed(3, 0));
  expectFiltered(ctslices::kAxial, 3);
  plat::SendMessage(page_->GetSafeHwnd(), UM_IMAGE_FILTER, IDC_VIEW_CORONAL, packed(-20, 0));
  expectFiltered(ctslices::kCoronal, -20);
  EXPECT_EQ(slices.FilterColorMap(ctslices::kSagittal), nullptr);

  // A new slice of the filtered view is filtered with the same amount.
  page_->SetCrossPoint({0, 0, 3});
  plat::SendMessage(page_->GetSafeHwnd(), UM_VIEW_REFRESH, IDC_VIEW_AXIAL, 0);
  const double cross[3] = {0, 0, 3};
  ExpectShownOrigin(*page_, ctslices::kAxial, cross);
  expectFiltered(ctslices::kAxial, 3);

  plat::SendMessage(page_->GetSafeHwnd(), UM_IMAGE_FILTER_OFF, IDC_VIEW_AXIAL, 0);
  EXPECT_EQ(slices.FilterColorMap(ctslices::kAxial), nullptr);
  EXPECT_EQ(actorInput(ctslices::kAxial), slices.ColorMap(ctslices::kAxial));
  expectFiltered(ctslices::kCoronal, -20);
}

TEST_F(CtPageSlicesTest, ResetAtALevelKeepsTheStateBefore) {
  Load();
  ctslices::SliceState turned = page_->Slices().State();
  ctslices::RotateOtherViews(turned, ctslices::kAxial, 20);
  turned.cross[0] = 1;
  page_->Slices().Publish(turned);
  page_->ResetViewsAtLevel(-4);
  const ctslices::SliceState& saved = page_->GetSavedViewAxes();
  EXPECT_DOUBLE_EQ(saved.cross[0], 1);
  for (int i = 0; i < 3; ++i)
    EXPECT_DOUBLE_EQ(saved.axes[ctslices::kSagittal].normal[i],
                     turned.axes[ctslices::kSagittal].normal[i]);
  const double level[3] = {0, 0, -4};
  const ctslices::SliceState defaults = ctslices::DefaultSliceState();
  for (int slice = 0; slice < 3; ++slice) {
    ASSERT_TRUE(WaitShownAt(slice, level)) << slice;
    for (int i = 0; i < 3; ++i)
      EXPECT_DOUBLE_EQ(page_->GetViewAxes(slice).normal[i], defaults.axes[slice].normal[i]);
    ExpectShowsPlane(*page_, slice);
  }
}

TEST_F(CtPageSlicesTest, SideLettersFollowATurnOneStepLate) {
  Load();
  vtkZeCrossRepresentation* rep = page_->GetCrossRepresentation(ctslices::kAxial);
  const auto shownX = [&](int slice) {
    const double* axes = page_->Slices().ShownAxes(slice);
    return std::array<double, 3>{axes[0], axes[4], axes[8]};
  };
  const auto letterText = [](vtkTextActor* actor) {
    const char* text = actor->GetInput();
    return QString::fromUtf8(text ? text : "").toStdWString();
  };
  bool changed = false;
  // 90 degrees in steps of 10; each step's refreshes run before the next.
  for (int step = 0; step < 9; ++step) {
    std::array<std::array<double, 3>, 3> before{};
    for (int slice : ctslices::OtherSlices(ctslices::kAxial)) before[slice] = shownX(slice);
    rep->dAngle = 10;
    page_->GetCrossWidget(ctslices::kAxial)
        ->InvokeEvent(vtkZeCrossEvents::CrossRotatedEvent, nullptr);
    for (int slice : ctslices::OtherSlices(ctslices::kAxial)) {
      vtkMFCWindowZE* view = page_->GetViewWindow(ctslices::ViewIdOfSlice(slice));
      const SideLetters expected =
          SideLettersForView(before[slice].data(), view->GetActiveCamera()->GetViewUp());
      EXPECT_EQ(letterText(view->GetRightLabelActor()), expected.right) << step << " " << slice;
      EXPECT_EQ(letterText(view->GetLeftLabelActor()), expected.left) << step << " " << slice;
      changed = changed || expected != DefaultSideLetters(slice);
      const Point3 n = page_->GetSliceNormal(slice);
      ASSERT_TRUE(plat::test::WaitUntil([&] {
        const double* axes = page_->Slices().ShownAxes(slice);
        return std::abs(axes[2] - n[0]) < 1e-9 && std::abs(axes[6] - n[1]) < 1e-9;
      })) << step;
    }
  }
  EXPECT_TRUE(changed) << "a quarter turn changes the letters of the other views";
}

}  // namespace
