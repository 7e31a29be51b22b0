// The CT page's thick slabs under Xvfb: the thickness message switches a view's slab on and
// off, the lines follow the cross markers and hide with them, the other views' slabs are
// rebuilt at the end of a drag, on reset and on a scroll step of their own level, the image
// filter works on the slab, window/level and inverse video reach the slab
// tables, the reference sagittal slab is a copy, the panoramic slider needs a curve.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QSlider>
#include <QtTest/QTest>
#include <cmath>
#include <functional>
#include <memory>

#include <vtkActor.h>
#include <vtkAlgorithmOutput.h>
#include <vtkCommand.h>
#include <vtkImageActor.h>
#include <vtkImageChangeInformation.h>
#include <vtkImageData.h>
#include <vtkImageMapToColors.h>
#include <vtkImageMapper3D.h>
#include <vtkPointData.h>
#include <vtkRenderer.h>
#include <vtkTransform.h>
#include <vtkWindowLevelLookupTable.h>

#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "data/CurrentVolume.h"
#include "panorama/PanCurveModel.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/Window.h"
#include "tests/workspaces/ct/CtPageFixture.h"
#include "tests/workspaces/ct/RampVolume.h"
#include "views/ViewIds.h"
#include "views/ui/ChildWnd.h"
#include "views/ui/PaneTools.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "widgets/vtkZeCrossEvents.h"
#include "widgets/vtkZeCrossRepresentation.h"
#include "widgets/vtkZeCrossWidget.h"
#include "workspaces/ct/SliceGeometry.h"
#include "workspaces/ct/SliceWorkers.h"
#include "workspaces/ct/ui/C3DDialog.h"
#include "workspaces/ct/ui/View3DWindow.h"
#include "workspaces/slab/ui/CThicknessDialog.h"
#include "workspaces/ui/WorkspaceToolFactory.h"

namespace {

using ctslicestest::MakeRampVolume;

constexpr int kAxial = ThickSlabModel::kAxial;
constexpr int kSagittal = ThickSlabModel::kSagittal;
constexpr int kCoronal = ThickSlabModel::kCoronal;
// Line actors and transforms of the axial slab in the sagittal and coronal views.
constexpr int kAxialInSagittalActor = 2, kAxialInCoronalActor = 4;
constexpr int kAxialInSagittalTransform = 2;

class CtPageSlabTest : public ctpagetest::CtPageFixture {
 protected:
  void BeforePageOpens() override { StudyInfo.PixelSpacing[0] = StudyInfo.PixelSpacing[1] = 1; }
  ThickSlabModel& Model() { return page_->GetThickSlabModel(); }
  void SetThickness(int viewId, LPARAM thousandths) {
    EXPECT_EQ(plat::SendMessage(page_->GetSafeHwnd(), UM_SLAB_THICKNESS, viewId, thousandths), 0);
  }
  vtkRenderer* Renderer(int viewId) { return page_->GetViewWindow(viewId)->GetRenderer(); }
  bool ShowsSlab(int slice) {
    vtkImageMapper3D* mapper = page_->Slices().Actor(slice)->GetMapper();
    return mapper->GetInputConnection(0, 0) ==
           Model().SlabColorMaps[ThickSlabModel::AcsIndex(slice)]->GetOutputPort();
  }
  /// The midpoint of the view's last slab samples (world mm).
  void ExpectSlabCentredAt(int slice, const double point[3]) {
    const ThickSlabModel::SampleSpan& span = Model().GetLastSampleSpan(slice);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR((span.first[i] + span.last[i]) / 2, point[i], 1e-9) << slice << " axis " << i;
  }
  void ExpectLinesAtCross(int transform, int drawnIn) {
    double centre[3];
    page_->GetCrossRepresentation(drawnIn)->GetHandleCenter(centre);
    const double* position = Model().LineTransforms[transform]->GetPosition();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(position[i], centre[i], 1e-9) << i;
  }
};

TEST_F(CtPageSlabTest, ThicknessMessageSwitchesTheAxialSlabOnAndOff) {
  EXPECT_TRUE(page_->HasThickSlabModel());
  SetThickness(IDC_VIEW_AXIAL, 10000);
  EXPECT_DOUBLE_EQ(page_->GetSlabHalfThickness(kAxial), 5);
  EXPECT_TRUE(ShowsSlab(kAxial));
  EXPECT_TRUE(Renderer(IDC_VIEW_SAGITTAL)->HasViewProp(Model().LineActors[kAxialInSagittalActor]));
  EXPECT_TRUE(Renderer(IDC_VIEW_CORONAL)->HasViewProp(Model().LineActors[kAxialInCoronalActor]));
  const double origin[3] = {0, 0, 0};
  ExpectSlabCentredAt(kAxial, origin);
  ExpectLinesAtCross(kAxialInSagittalTransform, kSagittal);

  // The same thickness again leaves the slab image alone.
  const vtkMTimeType built = Model().SlabImages[kAxial]->GetMTime();
  SetThickness(IDC_VIEW_AXIAL, 10000);
  EXPECT_EQ(Model().SlabImages[kAxial]->GetMTime(), built);

  // The pixel spacing (1 mm) switches it off: the view shows its slice again.
  SetThickness(IDC_VIEW_AXIAL, 1000);
  EXPECT_DOUBLE_EQ(page_->GetSlabHalfThickness(kAxial), 0);
  EXPECT_FALSE(ShowsSlab(kAxial));
  EXPECT_EQ(page_->Slices().Actor(kAxial)->GetMapper()->GetInputConnection(0, 0),
            page_->Slices().ColorMap(kAxial)->GetOutputPort());
  EXPECT_FALSE(Renderer(IDC_VIEW_SAGITTAL)->HasViewProp(Model().LineActors[kAxialInSagittalActor]));
  EXPECT_FALSE(Renderer(IDC_VIEW_CORONAL)->HasViewProp(Model().LineActors[kAxialInCoronalActor]));
}

TEST_F(CtPageSlabTest, PaneSliderReleaseSetsTheViewsSlab) {
  WorkspaceToolFactory factory;
  SetPaneToolFactory(&factory);
  vtkMFCWindowZE* coronal = page_->GetViewWindow(IDC_VIEW_CORONAL);
  // The pane's thickness button, as it reaches the view.
  plat::SendMessage(coronal->GetSafeHwnd(), UM_SLAB_THICKNESS, 0, 0);
  ASSERT_TRUE(coronal->IsThicknessDialogOpen());
  CThicknessDialog* dialog = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* found = dynamic_cast<CThicknessDialog*>(widget)) dialog = found;
  ASSERT_NE(dialog, nullptr);
  QSlider* slider = dialog->GetSlider();
  EXPECT_EQ(slider->minimum(), 1000);  // the pixel spacing, in thousandths
  slider->setValue(10000);
  QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, slider->rect().center());
  EXPECT_TRUE(plat::test::WaitUntil([&] { return page_->GetSlabHalfThickness(kCoronal) == 5; }));
  EXPECT_DOUBLE_EQ(coronal->slabThickness, 10);
  EXPECT_TRUE(ShowsSlab(kCoronal));
  plat::SendMessage(coronal->GetSafeHwnd(), UM_SLAB_THICKNESS, 0, 0);  // the button again
  EXPECT_FALSE(coronal->IsThicknessDialogOpen());
  SetPaneToolFactory(nullptr);
}

TEST_F(CtPageSlabTest, ThicknessOfEachSliceViewAndThePanoramaWithoutACurve) {
  SetThickness(IDC_VIEW_SAGITTAL, 4000);
  SetThickness(IDC_VIEW_CORONAL, 6000);
  EXPECT_DOUBLE_EQ(page_->GetSlabHalfThickness(kSagittal), 2);
  EXPECT_DOUBLE_EQ(page_->GetSlabHalfThickness(kCoronal), 3);
  EXPECT_DOUBLE_EQ(page_->GetSlabHalfThickness(kAxial), 0);
  EXPECT_TRUE(ShowsSlab(kSagittal));
  EXPECT_TRUE(ShowsSlab(kCoronal));
  // No curve is current: the panoramic slider makes no panorama and touches no slab.
  SetThickness(IDC_VIEW_PANORAMA, 8000);
  EXPECT_EQ(page_->GetPanCurveModel()->PanImage()->GetNumberOfPoints(), 0);
  EXPECT_DOUBLE_EQ(page_->GetSlabHalfThickness(kAxial), 0);
  EXPECT_DOUBLE_EQ(page_->GetSlabHalfThickness(kSagittal), 2);
}

TEST_F(CtPageSlabTest, LinesFollowTheCrossAndTheSlabIsRebuiltAtDragEnd) {
  SetThickness(IDC_VIEW_AXIAL, 4000);
  vtkZeCrossRepresentation* rep = page_->GetCrossRepresentation(kSagittal);
  double display[3] = {2, 3, 0};
  rep->SetWorldPosition(display);
  page_->GetCrossWidget(kSagittal)->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
  ExpectLinesAtCross(kAxialInSagittalTransform, kSagittal);
  const double origin[3] = {0, 0, 0};
  ExpectSlabCentredAt(kAxial, origin);  // not rebuilt while the marker moves

  page_->GetCrossWidget(kSagittal)->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
  const Point3 moved = page_->GetCrossPoint();
  const double cross[3] = {moved[0], moved[1], moved[2]};
  EXPECT_GT(std::abs(cross[0]) + std::abs(cross[1]) + std::abs(cross[2]), 1);
  ExpectSlabCentredAt(kAxial, cross);

  // A drag in the slab's own view reslices it; the view keeps showing the slab.
  page_->GetCrossWidget(kAxial)->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
  EXPECT_TRUE(ShowsSlab(kAxial));

  // Reset: the marker back at the origin, the slab rebuilt there.
  page_->ResetViews();
  ExpectSlabCentredAt(kAxial, origin);
  ExpectLinesAtCross(kAxialInSagittalTransform, kSagittal);
  EXPECT_TRUE(ShowsSlab(kAxial));
}

TEST_F(CtPageSlabTest, EveryResliceOfASlabViewShowsItsSlabAtTheNewPlane) {
  SetThickness(IDC_VIEW_AXIAL, 4000);
  const SPosData atOrigin = page_->CurrentPosition("origin");
  page_->AppendPosition(atOrigin);
  const auto slabAt = [&](const double z) {
    const ThickSlabModel::SampleSpan& span = Model().GetLastSampleSpan(kAxial);
    return std::abs((span.first[2] + span.last[2]) / 2 - z) < 1e-9 && ShowsSlab(kAxial);
  };
  struct Case {
    const char* how;
    double z;
    std::function<void()> move;
  };
  const Case cases[] = {
      {"a refresh (nerve point, scroll bar, wheel)", 3,
       [&] {
         page_->SetCrossPoint({0, 0, 3});
         plat::SendMessage(page_->GetSafeHwnd(), UM_VIEW_REFRESH, IDC_VIEW_AXIAL, 0);
       }},
      {"a saved position", 0, [&] { page_->RestorePosition(0); }},
      {"the reset at a level", -4, [&] { page_->ResetViewsAtLevel(-4); }},
      {"a slice of the reslice thread", 5,
       [&] {
         page_->SetCrossPoint({0, 0, 5});
         ASSERT_TRUE(plat::PostThreadMessage(page_->SliceThreadId(kAxial),
                                             ctslices::ResliceRequestOf(kAxial), 0, 0));
       }},
  };
  for (const Case& c : cases) {
    c.move();
    EXPECT_TRUE(plat::test::WaitUntil([&] { return slabAt(c.z); })) << c.how;
  }
}

TEST_F(CtPageSlabTest, OtherViewsShowPlainSlicesWhileAMarkerIsDragged) {
  SetThickness(IDC_VIEW_AXIAL, 4000);
  SetThickness(IDC_VIEW_CORONAL, 4000);
  vtkZeCrossWidget* sagittal = page_->GetCrossWidget(kSagittal);
  sagittal->InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
  EXPECT_FALSE(ShowsSlab(kAxial));
  EXPECT_FALSE(ShowsSlab(kCoronal));
  vtkZeCrossRepresentation* rep = page_->GetCrossRepresentation(kSagittal);
  const vtkSmartPointer<vtkImageData> axialBefore = page_->Slices().ShownImage(kAxial);
  const vtkSmartPointer<vtkImageData> coronalBefore = page_->Slices().ShownImage(kCoronal);
  double display[3] = {2, 3, 0};
  rep->SetWorldPosition(display);
  sagittal->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
  sagittal->InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
  // The other views' refreshes reslice them.
  ASSERT_TRUE(plat::test::WaitUntil([&] {
    return page_->Slices().ShownImage(kAxial) != axialBefore &&
           page_->Slices().ShownImage(kCoronal) != coronalBefore;
  }));
  EXPECT_FALSE(ShowsSlab(kAxial));
  EXPECT_FALSE(ShowsSlab(kCoronal));

  sagittal->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
  EXPECT_TRUE(ShowsSlab(kAxial));
  EXPECT_TRUE(ShowsSlab(kCoronal));
  plat::test::PumpEventsFor(100);  // later refreshes keep the slabs
  EXPECT_TRUE(ShowsSlab(kAxial));
  EXPECT_TRUE(ShowsSlab(kCoronal));
}

TEST_F(CtPageSlabTest, ScrollBarArrowsRebuildTheSlabAtTheNewLevel) {
  SetThickness(IDC_VIEW_AXIAL, 4000);
  QScrollBar* bar = page_->GetPane(kAxial)->findChild<QScrollBar*>();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(plat::test::WaitUntil([&] { return bar->maximum() > 2 && bar->isVisible(); }));
  // The arrows at the two ends of the bar, as a user clicks them.
  const QPoint arrows[] = {{bar->width() / 2, bar->height() - 3}, {bar->width() / 2, 3}};
  for (const QPoint& arrow : arrows) {
    const double from = page_->GetCrossPoint()[2];
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, arrow);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return page_->GetCrossPoint()[2] != from; }))
        << arrow.y();
    // The slab follows its level, not only its lines.
    EXPECT_TRUE(plat::test::WaitUntil([&] {
      const ThickSlabModel::SampleSpan& span = Model().GetLastSampleSpan(kAxial);
      return std::abs((span.first[2] + span.last[2]) / 2 - page_->GetCrossPoint()[2]) < 1e-9;
    })) << arrow.y();
    EXPECT_TRUE(ShowsSlab(kAxial));
    ExpectLinesAtCross(kAxialInSagittalTransform, kSagittal);
  }
}

TEST_F(CtPageSlabTest, PostProcessingFiltersTheSlabAndLeavesItOnWhenSwitchedOff) {
  SetThickness(IDC_VIEW_AXIAL, 4000);
  vtkMFCWindowZE* axial = page_->GetViewWindow(IDC_VIEW_AXIAL);
  const int acs = ThickSlabModel::AcsIndex(kAxial);
  auto slabInput = [&] { return Model().SlabColorMaps[acs]->GetInputConnection(0, 0); };
  vtkAlgorithmOutput* sampled = Model().SlabChangeInformation[acs]->GetOutputPort();
  ASSERT_EQ(slabInput(), sampled);
  // As the post-processing pane does it: through the view, sharpening by 3.
  plat::SendMessage(axial->GetSafeHwnd(), UM_IMAGE_FILTER, 0, static_cast<LPARAM>(3) << 16);
  ASSERT_TRUE(plat::test::WaitUntil(
      [&] { return page_->Slices().FilterColorMap(kAxial) != nullptr; }));
  EXPECT_TRUE(ShowsSlab(kAxial));
  EXPECT_NE(slabInput(), sampled);

  plat::SendMessage(axial->GetSafeHwnd(), UM_IMAGE_FILTER_OFF, 0, 0);
  ASSERT_TRUE(plat::test::WaitUntil(
      [&] { return page_->Slices().FilterColorMap(kAxial) == nullptr; }));
  EXPECT_TRUE(ShowsSlab(kAxial));
  EXPECT_EQ(slabInput(), sampled);
  EXPECT_DOUBLE_EQ(page_->GetSlabHalfThickness(kAxial), 2);
}

TEST_F(CtPageSlabTest, TurningAMarkerTurnsTheLinesDrawnInItsView) {
  SetThickness(IDC_VIEW_CORONAL, 4000);
  // Transforms 0 (coronal lines in the axial view) and 5 (in the sagittal view).
  const double sagittalBefore = Model().LineTransforms[5]->GetOrientation()[2];
  vtkZeCrossRepresentation* rep = page_->GetCrossRepresentation(kAxial);
  for (int step = 0; step < 2; ++step) {
    rep->dAngle = 15;
    page_->GetCrossWidget(kAxial)->InvokeEvent(vtkZeCrossEvents::CrossRotatedEvent, nullptr);
  }
  EXPECT_NEAR(Model().LineTransforms[0]->GetOrientation()[2], 30, 1e-6);
  EXPECT_NEAR(Model().LineTransforms[5]->GetOrientation()[2], sagittalBefore, 1e-6);
  ExpectLinesAtCross(0, kAxial);
}

TEST_F(CtPageSlabTest, ALoadKeepsTheSlabAndRebuildsItFromTheNewVolume) {
  SetThickness(IDC_VIEW_AXIAL, 4000);
  double before[2];
  Model().SlabImages[kAxial]->GetScalarRange(before);
  // The same ramp raised by 1000: the slab follows it.
  auto raised = MakeRampVolume();
  auto* v = static_cast<short*>(raised->GetScalarPointer());
  for (vtkIdType i = 0; i < raised->GetNumberOfPoints(); ++i)
    v[i] = static_cast<short>(v[i] + 1000);
  plat::SendMessage(page_->GetSafeHwnd(), UM_DATA_LOADED, zect::zd::VolumeToMessageParam(raised),
                    0);
  ASSERT_TRUE(plat::test::WaitUntil([&] { return loadSolutions_ > 1; }));
  EXPECT_DOUBLE_EQ(page_->GetSlabHalfThickness(kAxial), 2);
  double after[2];
  Model().SlabImages[kAxial]->GetScalarRange(after);
  EXPECT_NEAR(after[1], before[1] + 1000, 1);
  EXPECT_TRUE(ShowsSlab(kAxial));
}

TEST_F(CtPageSlabTest, HiddenMarkersHideTheLinesOfTheirView) {
  SetThickness(IDC_VIEW_AXIAL, 4000);
  SetThickness(IDC_VIEW_CORONAL, 4000);
  // Lines drawn in the sagittal view: actors 2 and 3; in the axial view: 0 and 1.
  page_->ShowSliceMarkers(kSagittal, false);  // a maximised sagittal pane
  EXPECT_FALSE(Model().LineActors[2]->GetVisibility());
  EXPECT_FALSE(Model().LineActors[3]->GetVisibility());
  EXPECT_TRUE(Model().LineActors[4]->GetVisibility());
  page_->ShowSliceMarkers(kSagittal, true);
  EXPECT_TRUE(Model().LineActors[2]->GetVisibility());

  page_->SetCrossMarkerEnabled(kAxial, false);  // 32791
  EXPECT_FALSE(page_->IsCrossMarkerEnabled(kAxial));
  EXPECT_FALSE(Model().LineActors[0]->GetVisibility());
  EXPECT_FALSE(Model().LineActors[1]->GetVisibility());
  EXPECT_TRUE(Model().LineActors[2]->GetVisibility());
  page_->SetCrossMarkerEnabled(kAxial, true);
  EXPECT_TRUE(page_->IsCrossMarkerEnabled(kAxial));
  EXPECT_TRUE(Model().LineActors[0]->GetVisibility());
}

TEST_F(CtPageSlabTest, WindowLevelAndInverseVideoReachTheSlabTables) {
  EXPECT_DOUBLE_EQ(Model().Window, 2000);  // the data set's on load
  EXPECT_DOUBLE_EQ(Model().Level, 1000);
  // As the main window does: the members first, then the message (whose values the page
  // does not read).
  CurrentWindowLevel.Width = 400;
  CurrentWindowLevel.Center = -100;
  plat::SendMessage(page_->GetSafeHwnd(), UM_WINDOW_LEVEL, 400, -100);
  EXPECT_DOUBLE_EQ(Model().Window, 400);
  for (auto& table : Model().SlabLookupTables) {
    EXPECT_DOUBLE_EQ(table->GetWindow(), 400);
    EXPECT_DOUBLE_EQ(table->GetLevel(), -100);
  }
  page_->SetInverseVideo(true);
  for (auto& table : Model().SlabLookupTables) EXPECT_TRUE(table->GetInverseVideo());
  for (int slice = 0; slice < 3; ++slice)
    EXPECT_TRUE(page_->Slices().LookupTable(slice)->GetInverseVideo());
  page_->SetInverseVideo(false);
  for (auto& table : Model().SlabLookupTables) EXPECT_FALSE(table->GetInverseVideo());
}

TEST_F(CtPageSlabTest, ReferenceSagittalSlabIsAKeptCopy) {
  // Built when the first slices arrived, with the sagittal slab switched off again.
  vtkImageData* reference = page_->InitSlabLines();
  ASSERT_NE(reference, nullptr);
  EXPECT_EQ(page_->InitSlabLines(), reference);
  EXPECT_DOUBLE_EQ(page_->GetSlabHalfThickness(kSagittal), 0);
  EXPECT_NE(reference, Model().SlabImages[kSagittal].Get());
  double before[2];
  reference->GetScalarRange(before);
  // A thick sagittal slab off-centre changes the model's image, not the reference.
  page_->SetCrossPoint({5, 0, 0});
  SetThickness(IDC_VIEW_SAGITTAL, 8000);
  double after[2];
  reference->GetScalarRange(after);
  EXPECT_DOUBLE_EQ(after[0], before[0]);
  EXPECT_DOUBLE_EQ(after[1], before[1]);
  double model[2];
  Model().SlabImages[kSagittal]->GetScalarRange(model);
  EXPECT_NE(model[1], before[1]);
}

TEST_F(CtPageSlabTest, MagnifierImagesAndSeedFrames) {
  EXPECT_EQ(page_->GetMagnifierImage(IDC_VIEW_SAGITTAL, false, 0),
            page_->Slices().ShownImage(kSagittal));
  EXPECT_EQ(page_->GetMagnifierImage(IDC_VIEW_3D, false, 0), nullptr);
  // Before a curve the pan views and the grid give nothing to magnify.
  for (int viewId : {IDC_VIEW_PANORAMA, IDC_VIEW_CROSS_CELL})
    for (bool onMove : {false, true})
      EXPECT_EQ(page_->GetMagnifierImage(viewId, onMove, 0), nullptr) << viewId;

  double centre[3], axes[16];
  EXPECT_FALSE(page_->GetSliceSeedFrame(3, centre, axes));
  ASSERT_TRUE(page_->GetSliceSeedFrame(kCoronal, centre, axes));
  const double* shown = page_->Slices().ShownAxes(kCoronal);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(axes[i], shown[i], 1e-12) << i;
}

// The magnifier, the region tools and the film read what a slice view shows: its slab while it
// shows one (a slab up to twice the pixel spacing too), its slice otherwise, also while another
// view's marker is dragged.
TEST_F(CtPageSlabTest, ReadersOfAViewsImageTakeTheSlabOrSliceItShows) {
  const auto picture = [&](int slice) {
    auto* colours = vtkImageMapToColors::SafeDownCast(
        page_->Slices().Actor(slice)->GetMapper()->GetInputAlgorithm());
    return colours ? vtkImageData::SafeDownCast(colours->GetInput()) : nullptr;
  };
  const auto expectReadersTake = [&](int viewId, vtkImageData* image, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(image);
    EXPECT_EQ(page_->GetMagnifierImage(viewId, false, 0), image) << "magnifier click";
    EXPECT_EQ(page_->GetMagnifierImage(viewId, true, 0), image) << "magnifier move";
    const CtViewImage view = page_->GetViewImage(viewId, -1);
    EXPECT_EQ(view.image, image) << "region tools";
    EXPECT_EQ(view.actor, page_->Slices().Actor(ctslices::SliceOfViewId(viewId)));
    EXPECT_EQ(page_->GetFilmImage(viewId), image) << "film";
  };
  struct Case {
    int viewId;
    LPARAM thousandths;
  };
  for (const Case& c : {Case{IDC_VIEW_AXIAL, 1500}, Case{IDC_VIEW_CORONAL, 6000}}) {
    SCOPED_TRACE(c.viewId);
    const int slice = ctslices::SliceOfViewId(c.viewId);
    expectReadersTake(c.viewId, page_->Slices().ShownImage(slice), "thin");
    SetThickness(c.viewId, c.thousandths);
    ASSERT_TRUE(ShowsSlab(slice));
    vtkImageData* slab = picture(slice);
    ASSERT_NE(slab, page_->Slices().ShownImage(slice));
    expectReadersTake(c.viewId, slab, "slab");

    vtkZeCrossWidget* sagittal = page_->GetCrossWidget(kSagittal);
    sagittal->InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
    ASSERT_FALSE(ShowsSlab(slice));
    expectReadersTake(c.viewId, page_->Slices().ShownImage(slice), "another view's drag");
    sagittal->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
    ASSERT_TRUE(ShowsSlab(slice));
    expectReadersTake(c.viewId, picture(slice), "the drag ended");

    SetThickness(c.viewId, 1000);
    expectReadersTake(c.viewId, page_->Slices().ShownImage(slice), "thin again");
  }
}

}  // namespace
