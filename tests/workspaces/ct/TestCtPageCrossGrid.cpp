// The CT page's cross-section grid and panoramic display under Xvfb: filling and scroll numbers,
// the cells' frames across cross moves and scrolls, hover colours, the shared camera, seeking
// from the panoramic view, the panorama mode, the layer scroll bar and layer selection,
// grid-cell measurements across a relayout, the cells of a chosen layout on screen and
// following the pane's size, and the contrast processing's thickness limit.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QtTest/QTest>
#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <vector>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkCellArray.h>
#include <vtkCollection.h>
#include <vtkContourRepresentation.h>
#include <vtkHandleWidget.h>
#include <vtkImageActor.h>
#include <vtkImageData.h>
#include <vtkImageMapToColors.h>
#include <vtkImageReslice.h>
#include <vtkMatrix4x4.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkWeakPointer.h>

#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "data/CurrentVolume.h"
#include "panorama/PanCurveModel.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/Window.h"
#include "tests/workspaces/ct/CtPageFixture.h"
#include "tests/workspaces/ct/RampVolume.h"
#include "views/PaneLayout.h"
#include "views/ViewIds.h"
#include "views/ui/ChildWnd.h"
#include "views/ui/PaneTools.h"
#include "views/ui/vtkMFCWindowCW.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "widgets/vtkZeCrossRepresentation.h"
#include "widgets/vtkZeCrossWidget.h"
#include "widgets/vtkZeFinalPointActionContourWidget.h"
#include "widgets/vtkZeMeasuredWidget.h"
#include "ports/PageMeasurementList.h"
#include "workspaces/ct/SliceGeometry.h"
#include "workspaces/ct/SlicePipelines.h"
#include "workspaces/ct/ui/C3DDialog.h"
#include "workspaces/ct/ui/View3DWindow.h"

namespace {

using MeasuredHandle = vtkZeMeasuredWidget<vtkHandleWidget>;

// Owns its widgets through smart pointers and hands them to the page as the plain interface, so a
// test can decide exactly which measurements exist and which section they belong to.
class VectorMeasurementList : public PageMeasurementList {
 public:
  // The returned pointer is borrowed. The list holds the owning reference, so the widget stays
  // valid for as long as the list does and the caller must not delete it.
  MeasuredHandle* Add(int viewId, int pan, int section) {
    // PanIndex and SectionIndex tie the handle to a section rather than to a cell. In the relayout
    // test, section 1 is found in cell 1 of the old grid and again in cell 1 of the new one.
    auto widget = vtkSmartPointer<MeasuredHandle>::New();
    widget->CreateDefaultRepresentation();
    widget->ViewId = viewId;
    widget->PanIndex = pan;
    widget->SectionIndex = section;
    widgets_.push_back(widget);
    return widget;
  }
  int Count() const override { return static_cast<int>(widgets_.size()); }
  // There is no range check: index must lie between 0 and Count() - 1.
  vtkAbstractWidget* Widget(int index) const override { return widgets_[index]; }

 private:
  std::vector<vtkSmartPointer<MeasuredHandle>> widgets_;
};

// Curves are either written straight into the model with StraightCurve or drawn through the widget
// with DrawnCurve. Tests of counts and indices use the first, and tests that need generated
// panoramas or layers use the second.
class CtPageCrossGridTest : public ctpagetest::CtPageFixture {
 protected:
  void BeforePageOpens() override {
    // Five columns give the tests cells 0 to 4, so index 5 is the first one past the grid.
    StudyInfo.Settings.CROSS_WINDOW_COL = 5;
    // Processing starts switched off, so shown pixels can be compared with the model's images. The
    // test that needs it on sets the flag itself.
    StudyInfo.Settings.PAN_PROCESSED = false;
    // The tests' arithmetic relies on 0.5 mm pixels: a seek divides by 10 points x 0.5 mm, and the
    // layer test uses one pixel as its thin slab.
    StudyInfo.PixelSpacing[0] = StudyInfo.PixelSpacing[1] = 0.5;
    StudyInfo.SliceThickness = 0.5;
    width_ = 1000;
  }

  PanCurveModel& Model() { return *page_->GetPanCurveModel(); }
  // Pane 2 carries the cross-section grid and its scroll bar, while pane 1 carries the panorama
  // with its check box and the layer scroll bar.
  ChildWnd& Grid() { return *page_->GetPane(2); }
  vtkMFCWindowZE& Panorama() { return *page_->GetViewWindow(IDC_VIEW_PANORAMA); }
  // Returns the page handler's own result. Most tests check the effects straight after the call
  // without running the event loop, so those effects have to be complete when it returns.
  LRESULT Send(UINT message, WPARAM w, LPARAM l = 0) {
    return plat::SendMessage(page_->GetSafeHwnd(), message, w, l);
  }

  /// A current curve record whose world and resampled curve are `points` points along x,
  /// 0.2 mm apart, inside the ramp; cross-sections every `spacing` points.
  void StraightCurve(int points, int spacing) {
    // The grid pane's scroll bar is the coronal view's until the panorama layout takes it.
    page_->SetLayout(1);
    PanCurveModel& model = Model();
    // A pan is added only once, so a test may call this again with another spacing and still work
    // on the same record.
    if (!model.GetPan(0)) {
      model.AddPan();
      model.totalPanCount = 1;
      model.currentIndex = 0;
    }
    model.crossSectionSpacing = spacing;
    model.crossSectionLength = 10;
    model.showBand = 1;
    // Both curves get identical points, so an index along the resampled curve is the same place on
    // the world curve. With 100 points x runs from -9 to -9 + 0.18 x 99 = 8.82.
    for (vtkPoints* curve : {model.WorldCurve(), model.ResampledCurve()}) {
      // Without the reset, a second call would append to the earlier points and double the number
      // of sections.
      curve->Reset();
      for (int i = 0; i < points; ++i) curve->InsertNextPoint(-9 + 0.18 * i, 0, 0);
    }
  }

  /// A curve drawn in the axial plane through the pan-slice widget and generated as the
  /// page does after drawing, with a panorama of slabMm.
  void DrawnCurve(double slabMm) {
    // The order matters here: the pan record, the slice axes, the enabled widget, the slab and the
    // layout are all in place before GeneratePanorama reads them.
    PanCurveModel& model = Model();
    PanNode* pan = model.AddPan();
    model.totalPanCount = 1;
    model.currentIndex = 0;
    pan->record.CrossSectionLength = 10;
    pan->record.CrossSectionSpacing = 10;
    // A new vtkMatrix4x4 is the identity, so the pan slice is the world's xy plane at z = 0, the
    // plane in which the nodes below lie.
    vtkNew<vtkMatrix4x4> axial;
    page_->GetPanSliceReslice()->SetResliceAxes(axial);
    vtkNew<vtkPolyData> nodes;
    vtkNew<vtkPoints> points;
    vtkNew<vtkCellArray> lines;
    const int n = 7;
    // Seven nodes run along half an ellipse like a dental arch: i = 0 gives (-6, -4), i = 3 gives
    // the top at (0, 3) and i = 6 gives (6, -4).
    for (int i = 0; i < n; ++i) {
      const double a = 3.14159 * i / (n - 1);
      points->InsertNextPoint(-6 * std::cos(a), -4 + 7 * std::sin(a), 0);
      // Each node after the first is joined to its predecessor, so seven nodes make six two-point
      // lines in drawing order.
      if (i > 0) {
        const vtkIdType cell[2] = {i - 1, i};
        lines->InsertNextCell(2, cell);
      }
    }
    nodes->SetPoints(points);
    nodes->SetLines(lines);
    vtkZeFinalPointActionContourWidget* widget =
        page_->GetCurveWidget(C3DDialog::kPanSliceCurveWidget);
    // Enabled first, because VTK's contour widgets report an error when they are initialised while
    // disabled.
    widget->SetEnabled(1);
    widget->Initialize(nodes, 1);
    page_->SetPanoramaSlab(slabMm);
    // The call is a toggle, so it is made only when the layout is not yet shown; otherwise it
    // would switch the panorama away.
    if (!page_->IsPanoramaLayoutShown()) page_->TogglePanoramaLayout();
    page_->GeneratePanorama(widget, false, true, true);
  }
};

// The grid shows the smaller of the section count and the cell count, and the scroll maximum is
// whatever number of sections is left over.
TEST_F(CtPageCrossGridTest, FillingAndScrollNumbers) {
  struct {
    int spacing, shown, maximum;
  } cases[] = {{28, 4, 0}, {10, 5, 5}};
  for (const auto& c : cases) {
    StraightCurve(100, c.spacing);
    page_->UpdateCrossSections(&Grid(), true, true);
    EXPECT_EQ(Model().shownCrossSections, c.shown) << c.spacing;
    EXPECT_EQ(Grid().GetScrollBarMin(), 0);
    EXPECT_EQ(Grid().GetScrollBarMax(), c.maximum) << c.spacing;
    // Marker lines and ticks follow the number of shown sections, not the number of cells, so the
    // first case has four of each for five cells.
    EXPECT_EQ(Model().MarkerLines()->GetNumberOfItems(), c.shown);
    EXPECT_EQ(Model().PanTicks()->GetNumberOfItems(), c.shown);
    for (int i = 0; i < c.shown; ++i) {
      vtkMFCWindowCW* cell = page_->GetCrossSectionWindow(i);
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->GetSectionNumber(), i) << c.spacing;
      ASSERT_NE(cell->GetImage(), nullptr);
      EXPECT_GT(cell->GetImage()->GetNumberOfPoints(), 0);
    }
  }
  // Scrolled by the wheel or the bar: the cells show the sections from the position on.
  Grid().SetScrollBarPos(3);
  // Setting the bar's position does not refill the cells by itself here; the message makes the
  // page read the position and fill them.
  EXPECT_EQ(Send(UM_CROSS_SECTION_SCROLLED, 0), 1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(page_->GetCrossSectionWindow(i)->GetSectionNumber(), 3 + i);
}

// The cells show sections of the curve, which a move of the axial cross leaves as they are:
// they keep their frames while the other slice views follow the move; a scroll that changes
// their sections renders each of them.
TEST_F(CtPageCrossGridTest, AnAxialCrossMoveLeavesTheCellsFramesAndAScrollRendersThem) {
  StraightCurve(100, 10);
  page_->UpdateCrossSections(&Grid(), false, true);
  // StraightCurve left layout 1 active. The test moves to layout 0 and turns the grid cells on
  // explicitly, since frame counts mean nothing for cells that are not visible.
  page_->SetLayout(0);
  Grid().ShowGridCells(true);
  std::vector<vtkMFCWindowCW*> cells;
  // The pointers can be kept for the whole test because nothing in it rebuilds the grid.
  for (int i = 0; i < 5; ++i) cells.push_back(page_->GetCrossSectionWindow(i));
  for (vtkMFCWindowCW* cell : cells) ASSERT_TRUE(cell && cell->isVisible() && cell->GetImage());
  // Takes the frame counters of all five cells at once, so two snapshots can be compared as
  // vectors.
  const auto framesOf = [&] {
    std::vector<int> frames;
    for (vtkMFCWindowCW* cell : cells) frames.push_back(cell->FramesRendered());
    return frames;
  };
  // Shown cells render once; what the set-up posted is handled before the move.
  ASSERT_TRUE(plat::test::WaitUntil([&] {
    const std::vector<int> frames = framesOf();
    return std::all_of(frames.begin(), frames.end(), [](int f) { return f > 0; });
  }));
  // Several rounds are run because handling one posted event can post another. A late render left
  // over from the set-up would otherwise be counted against the cross moves.
  for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
  const std::vector<int> before = framesOf();

  ctslices::SlicePipelines& slices = page_->Slices();
  for (int move = 0; move < 3; ++move) {
    // The three moves go to (-4, 3), (-1, 1) and (2, -1), so both x and y change every time and
    // the sagittal and coronal views each have a new place to reach.
    const double cross[3] = {-4.0 + 3 * move, 3.0 - 2 * move, 0};
    double display[3];
    ctslices::WorldToDisplay(slices.Frame(ctslices::kAxial), cross, display);
    // The representation takes the position in the axial view's display frame, hence the
    // conversion from world coordinates first.
    page_->GetCrossRepresentation(ctslices::kAxial)->SetWorldPosition(display);
    vtkZeCrossWidget* widget = page_->GetCrossWidget(ctslices::kAxial);
    // Moving the representation alone tells no observer, so the events of a drag are raised by
    // hand in their natural order: start, interaction, end.
    widget->InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
    widget->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
    widget->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
    // The expected place is read back from the pipelines' state, not from the requested point, so
    // rounding on the way through display coordinates cannot fail the exact comparison below.
    const double* moved = slices.State().cross;
    const auto shownAt = [&](int v) {
      // Entries 3 and 7 are the x and y translation of a row-major 4x4 matrix, that is, the place
      // through which the view's slice passes.
      const double* axes = slices.ShownAxes(v);
      return axes[3] == moved[0] && axes[7] == moved[1];
    };
    // Waiting for both other views proves that the move really took effect. Without it, unchanged
    // cell frames could simply mean that nothing had happened yet.
    ASSERT_TRUE(plat::test::WaitUntil([&] {
      return shownAt(ctslices::kSagittal) && shownAt(ctslices::kCoronal);
    })) << move;
  }
  // Gives any render queued for the cells the chance to run before their counters are compared.
  for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
  EXPECT_EQ(framesOf(), before);

  Grid().SetScrollBarPos(3);
  EXPECT_EQ(Send(UM_CROSS_SECTION_SCROLLED, 0), 1);
  // Read without running the event loop, so the scroll must have rendered the cells before the
  // message returned.
  const std::vector<int> scrolled = framesOf();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(cells[i]->GetSectionNumber(), 3 + i);
    EXPECT_GT(scrolled[i], before[i]) << i;
  }
}

TEST_F(CtPageCrossGridTest, TheMagnifierReadsTheClickedCellsSection) {
  StraightCurve(100, 10);
  page_->UpdateCrossSections(&Grid(), true, true);
  // Scrolled: the cells show sections 3 to 7, and the magnifier reads what a cell shows.
  Grid().SetScrollBarPos(3);
  Send(UM_CROSS_SECTION_SCROLLED, 0);
  for (int i = 0; i < 5; ++i) {
    vtkMFCWindowCW* cell = page_->GetCrossSectionWindow(i);
    ASSERT_EQ(cell->GetSectionNumber(), 3 + i);
    // The flag makes no difference for grid cells: with either value the magnifier gets the very
    // image the cell displays.
    EXPECT_EQ(page_->GetMagnifierImage(IDC_VIEW_CROSS_CELL, false, i), cell->GetImage()) << i;
    EXPECT_EQ(page_->GetMagnifierImage(IDC_VIEW_CROSS_CELL, true, i), cell->GetImage()) << i;
  }
  // The cell index is checked at both ends: -1 is below the grid, 5 is just past its last cell and
  // 99 is far outside.
  for (int cell : {-1, 5, 99})
    EXPECT_EQ(page_->GetMagnifierImage(IDC_VIEW_CROSS_CELL, false, cell), nullptr) << cell;
}

TEST_F(CtPageCrossGridTest, TheFirstCellsPickRecordPointsAtANerveHandlesCell) {
  StraightCurve(100, 10);
  page_->UpdateCrossSections(&Grid(), true, true);
  vtkMFCWindowCW* first = page_->GetCrossSectionWindow(0);
  page_->PointFirstCellPickAt(3);
  // The first cell's pick record takes the renderer and the index of the target cell together, so
  // the two must always be checked as a pair.
  EXPECT_EQ(first->GetPickInfo().renderer, page_->GetCrossSectionWindow(3)->GetRenderer());
  EXPECT_EQ(first->GetPickInfo().cellIndex, 3);
  // A cell the grid does not show changes nothing.
  for (int cell : {-1, 5}) {
    // After a refused index the record still points at cell 3 from the call above; it is neither
    // cleared nor half updated.
    page_->PointFirstCellPickAt(cell);
    EXPECT_EQ(first->GetPickInfo().cellIndex, 3) << cell;
    EXPECT_EQ(first->GetPickInfo().renderer, page_->GetCrossSectionWindow(3)->GetRenderer());
  }
}

TEST_F(CtPageCrossGridTest, HoverReddensOneMarkerInBothViews) {
  StraightCurve(100, 10);
  page_->UpdateCrossSections(&Grid(), true, true);
  // White or yellow has a high green component and red a low one, so green below 0.5 is enough to
  // tell a highlighted marker.
  auto red = [&](vtkCollection* items, int i) {
    return vtkActor::SafeDownCast(items->GetItemAsObject(i))->GetProperty()->GetColor()[1] < 0.5;
  };
  // Only indices 0 to 4 have a marker. For 5 and 40 the expected value -1 matches no i, which
  // means that the highlight left by the previous case has to be removed as well.
  struct {
    int index, red;
  } cases[] = {{2, 2}, {4, 4}, {5, -1}, {40, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(Send(UM_CROSS_SECTION_HOVER, c.index), 0);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(red(Model().MarkerLines(), i), i == c.red) << c.index << " " << i;
      EXPECT_EQ(red(Model().PanTicks(), i), i == c.red) << c.index << " " << i;
    }
  }
}

TEST_F(CtPageCrossGridTest, CameraSyncSharesOneCamera) {
  // The last argument names the cell whose camera is shared; afterwards all five renderers hold
  // the same camera object, not equal copies.
  EXPECT_EQ(Send(UM_CROSS_CAMERA_SYNC, 1, 2), 1);
  vtkCamera* camera = page_->GetCrossSectionWindow(2)->GetRenderer()->GetActiveCamera();
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(page_->GetCrossSectionWindow(i)->GetRenderer()->GetActiveCamera(), camera) << i;
  // An index without a window changes nothing.
  EXPECT_EQ(Send(UM_CROSS_CAMERA_SYNC, 1, 7), 1);
  // The cast matters: -1 arrives as a signed index again only if it is widened as an LPARAM.
  EXPECT_EQ(Send(UM_CROSS_CAMERA_SYNC, 1, static_cast<LPARAM>(-1)), 1);
}

TEST_F(CtPageCrossGridTest, SeekNeedsTheCheckBoxAndStrictBounds) {
  StraightCurve(100, 10);
  page_->UpdateCrossSections(&Grid(), true, true);
  vtkNew<vtkImageData> image;  // 50 mm x 10 mm at 0.5 mm
  image->SetDimensions(100, 20, 1);
  image->SetSpacing(0.5, 0.5, 1);
  image->AllocateScalars(VTK_SHORT, 1);
  page_->ShowPanoramaImage(image, 2000, 1000);
  double bounds[6];
  page_->GetPanoramaActor()->GetBounds(bounds);
  // The two coordinates travel as raw bit patterns in the message's parameters. std::bit_cast
  // compiles only if WPARAM and LPARAM are as wide as a double, so this needs a 64-bit build.
  auto seek = [&](double x, double y) {
    return Send(UM_CROSS_SECTION_SEEK, std::bit_cast<WPARAM>(x), std::bit_cast<LPARAM>(y));
  };
  // With the box unchecked the message returns 0 and the bar stays put. Once it is checked the
  // message returns 1 even for a point it ignores, so the scroll position is the real evidence.
  page_->GetPane(1)->GetButton(kPaneBtnQuick)->setChecked(false);
  EXPECT_EQ(seek(bounds[0] + 11, 0), 0);
  EXPECT_EQ(Grid().GetScrollBarPos(), 0);
  page_->GetPane(1)->GetButton(kPaneBtnQuick)->setChecked(true);
  // A point exactly on the left or top edge counts as outside, so neither of these two seeks moves
  // the bar.
  EXPECT_EQ(seek(bounds[0], 0), 1);  // on the border
  EXPECT_EQ(seek(bounds[0] + 11, bounds[3]), 1);
  EXPECT_EQ(Grid().GetScrollBarPos(), 0);
  // (11 / (10 x 0.5)) + 0.5 -> 2
  EXPECT_EQ(seek(bounds[0] + 11, 0), 1);
  EXPECT_EQ(Grid().GetScrollBarPos(), 2);
  // The posted scroll fills the grid from 2.
  EXPECT_TRUE(plat::test::WaitUntil(
      [&] { return page_->GetCrossSectionWindow(0)->GetSectionNumber() == 2; }));
}

TEST_F(CtPageCrossGridTest, SlabModeShowsImageOrMaximumAndStoresOthers) {
  PanCurveModel& model = Model();
  // The two ramps start at 10 and 20, so the minimum of the shown image tells which one is on
  // display.
  for (auto [image, value] : {std::pair{model.PanImage(), 10}, std::pair{model.MaxImage(), 20}}) {
    image->SetDimensions(8, 4, 1);
    image->AllocateScalars(VTK_SHORT, 1);
    for (int i = 0; i < 32; ++i) static_cast<short*>(image->GetScalarPointer())[i] = value + i;
  }
  auto shownMinimum = [&] {
    // The colour map is brought up to date before its input is read, so the range belongs to the
    // image set by the last message.
    page_->GetPanoramaColorMap()->Update();
    return vtkImageData::SafeDownCast(page_->GetPanoramaColorMap()->GetInput())
        ->GetScalarRange()[0];
  };
  EXPECT_EQ(Send(UM_SLAB_MODE, 1), 0);
  EXPECT_EQ(page_->GetPanoramaMode(), 1);
  EXPECT_EQ(shownMinimum(), 20);
  EXPECT_EQ(Send(UM_SLAB_MODE, 0), 0);
  EXPECT_EQ(shownMinimum(), 10);
  // Mode 2 is stored like the others but shows the panoramic image, so the minimum is 10 as in
  // mode 0.
  EXPECT_EQ(Send(UM_SLAB_MODE, 2), 0);
  EXPECT_EQ(page_->GetPanoramaMode(), 2);
  EXPECT_EQ(shownMinimum(), 10);
}

TEST_F(CtPageCrossGridTest, LayerSelectAndReleaseAdoptsTheLayerCurve) {
  DrawnCurve(6);
  PanCurveModel& model = Model();
  const int layers = model.OffsetCurves3D()->GetNumberOfItems();
  // More than two layers are needed so that layer 1, chosen below, is not the middle one at which
  // the bar starts.
  ASSERT_GT(layers, 2);
  ChildWnd& panoramaPane = *page_->GetPane(1);
  // Layer numbers on the bar are 1-based, whereas the model's collections are 0-based: layer 1 is
  // item 0. The bar starts on the middle layer, for example 7 of 13.
  EXPECT_EQ(panoramaPane.GetScrollBarMin(), 1);
  EXPECT_EQ(panoramaPane.GetScrollBarMax(), layers);
  EXPECT_EQ(panoramaPane.GetScrollBarPos(), (1 + layers) / 2);

  auto* rep = vtkContourRepresentation::SafeDownCast(
      page_->GetCurveWidget(C3DDialog::kPanSliceCurveWidget)->GetRepresentation());
  const int nodes = rep->GetNumberOfNodes();
  vtkSmartPointer<vtkImageData> shownBefore =
      vtkImageData::SafeDownCast(page_->GetPanoramaColorMap()->GetInput());

  // A layer beyond the offset images does nothing.
  EXPECT_EQ(Send(UM_CROSS_SECTION_STEP, static_cast<WPARAM>(layers + 1)), 1);
  EXPECT_FALSE(model.GuideActor()->GetVisibility());

  EXPECT_EQ(Send(UM_CROSS_SECTION_STEP, 1), 1);
  EXPECT_TRUE(model.GuideActor()->GetVisibility());
  vtkPoints* layerCurve = vtkPoints::SafeDownCast(model.OffsetCurves2D()->GetItemAsObject(0));
  // The guide line keeps roughly every tenth point of the layer curve plus one more, so a curve of
  // 95 points would give 95 / 10 + 1 = 10.
  EXPECT_EQ(model.GuidePolyData()->GetNumberOfPoints(), layerCurve->GetNumberOfPoints() / 10 + 1);
  vtkNew<vtkPolyData> layerLine;
  // A deep copy is taken because the release below may change the guide line, and the new nodes
  // have to be compared with the line as it was shown.
  layerLine->DeepCopy(model.GuidePolyData());

  // The value -1 stands for the release of the bar: the layer last shown becomes the curve.
  EXPECT_EQ(Send(UM_CROSS_SECTION_STEP, static_cast<WPARAM>(-1)), 1);
  EXPECT_EQ(rep->GetNumberOfNodes(), nodes);
  // The new nodes are the layer line decimated to the widget's count: first and last kept.
  double first[3], last[3], line0[3], lineEnd[3];
  rep->GetNthNodeWorldPosition(0, first);
  rep->GetNthNodeWorldPosition(nodes - 1, last);
  layerLine->GetPoint(0, line0);
  layerLine->GetPoint(layerLine->GetNumberOfPoints() - 1, lineEnd);
  // Only x and y are compared; z is left out.
  for (int k = 0; k < 2; ++k) {
    EXPECT_NEAR(first[k], line0[k], 1e-6);
    EXPECT_NEAR(last[k], lineEnd[k], 1e-6);
  }
  // The pan record must follow the widget, or the stored nodes would describe the curve from
  // before the layer was adopted.
  EXPECT_EQ(model.GetPan(0)->nodes->GetNumberOfPoints(), nodes);

  // A thin panorama has no layers: selecting does nothing.
  page_->SetPanoramaSlab(StudyInfo.PixelSpacing[0]);
  page_->UpdatePanLayerScrollBar();
  EXPECT_EQ(panoramaPane.GetScrollBarMax(), 0);
  // Hidden by hand first, so that a guide line visible afterwards could only come from the
  // message.
  model.GuideActor()->VisibilityOff();
  EXPECT_EQ(Send(UM_CROSS_SECTION_STEP, 1), 1);
  EXPECT_FALSE(model.GuideActor()->GetVisibility());
}

TEST_F(CtPageCrossGridTest, RelayoutReleasesCellMeasurementsAndClampsBigGrids) {
  StraightCurve(100, 10);
  VectorMeasurementList list;
  page_->SetMeasurementList(&list);
  // Section 1 is among the shown sections 0 to 4 and its handle gets cell 1's interactor. Section
  // 9 exists on the curve but is not shown, so its handle stays disabled.
  MeasuredHandle* onCell = list.Add(IDC_VIEW_CROSS_CELL, 0, 1);
  MeasuredHandle* elsewhere = list.Add(IDC_VIEW_CROSS_CELL, 0, 9);
  page_->UpdateCrossSections(&Grid(), true, true);
  vtkMFCWindowCW* cell1 = page_->GetCrossSectionWindow(1);
  // A weak pointer does not keep the interactor alive and turns null on its destruction, which is
  // how the test sees that the old cell is really gone.
  vtkWeakPointer<vtkRenderWindowInteractor> oldInteractor = cell1->GetInteractor();
  EXPECT_EQ(onCell->GetInteractor(), oldInteractor.Get());
  EXPECT_TRUE(onCell->GetEnabled());
  EXPECT_FALSE(elsewhere->GetEnabled());

  // As the layout chooser does it: the pane makes its new cells first, then tells the page.
  ASSERT_TRUE(Grid().CreateGrid(Grid().GetClientRect(), 3, 2));
  EXPECT_EQ(Send(UM_CROSS_GRID_LAYOUT, 3, 2), 0);
  EXPECT_EQ(page_->GetGridColumns(), 3);
  EXPECT_EQ(page_->GetGridRows(), 2);
  // The old cell's interactor is gone, and the measurement went over to the new cell 1.
  EXPECT_EQ(oldInteractor.Get(), nullptr);
  EXPECT_EQ(onCell->GetInteractor(), page_->GetCrossSectionWindow(1)->GetInteractor());
  EXPECT_TRUE(onCell->GetEnabled());
  // The curve has ten sections, so all six cells of the 3 x 2 grid are filled.
  EXPECT_EQ(Model().shownCrossSections, 6);

  // More than 99 cells are clamped (and logged).
  ASSERT_TRUE(Grid().CreateGrid(Grid().GetClientRect(), 20, 10));
  Send(UM_CROSS_GRID_LAYOUT, 20, 10);
  EXPECT_LE(page_->GetGridColumns() * page_->GetGridRows(), 99);
  EXPECT_NE(page_->GetCrossSectionWindow(0), nullptr);
  // The list lives on this test's stack while the page outlives it, so the page has to let go of
  // it here.
  page_->SetMeasurementList(nullptr);
}

/// The layout chooser answering with a fixed grid.
class FixedLayoutChooser : public PaneToolFactory {
 public:
  std::unique_ptr<PaneToolWindow> CreateToolWindow(int, const PaneToolRequest&) override {
    return nullptr;
  }
  // Answers at once with the columns and rows the test has set, so clicking the layout button
  // opens no dialog that would wait for a user.
  LayoutChoice RunLayoutChooser(QWidget*, const QPoint&) override { return {0, columns, rows}; }
  int columns = 0;
  int rows = 0;
};

TEST_F(CtPageCrossGridTest, ChosenLayoutsShowTheirCellsAndCellsFollowTheMaximisedPane) {
  StraightCurve(100, 10);
  page_->UpdateCrossSections(&Grid(), true, true);
  ASSERT_TRUE(plat::test::WaitUntil([&] { return Grid().isVisible(); }));
  FixedLayoutChooser chooser;
  // The factory is registered by pointer and the chooser is a local, so it must stay alive until
  // the reset at the end of the test.
  SetPaneToolFactory(&chooser);
  // Every cell of the grid is on screen and fills its place in the pane.
  auto cellsFill = [&] {
    for (int i = 0; i < page_->GetGridColumns() * page_->GetGridRows(); ++i) {
      vtkMFCWindowCW* cell = page_->GetCrossSectionWindow(i);
      plat::Window* place = Grid().GetGridCell(i);
      // Comparing sizes as well as visibility catches a cell that was created but never laid out
      // in its place.
      if (!cell || !place || !cell->isVisible() || cell->size() != place->size()) return false;
    }
    return true;
  };
  // The grid grows to 8 cells, shrinks to 6 and ends at 5 x 1, so both added and removed cells are
  // covered.
  const std::pair<int, int> layouts[] = {{4, 2}, {3, 2}, {5, 1}};
  for (const auto& [columns, rows] : layouts) {
    chooser.columns = columns;
    chooser.rows = rows;
    QTest::mouseClick(Grid().GetButton(kPaneBtnLayout), Qt::LeftButton);
    EXPECT_TRUE(plat::test::WaitUntil([&] {
      return page_->GetGridColumns() == columns && page_->GetGridRows() == rows && cellsFill();
    })) << columns << " x " << rows;
  }

  // Taken in the 5 x 1 layout, where the second click on the same button must bring back exactly
  // this size.
  const QSize before = page_->GetCrossSectionWindow(0)->size();
  QTest::mouseClick(Grid().GetButton(kPaneBtnMaximize), Qt::LeftButton);
  EXPECT_TRUE(plat::test::WaitUntil([&] {
    return page_->GetCrossSectionWindow(0)->width() > before.width() && cellsFill();
  }));
  QTest::mouseClick(Grid().GetButton(kPaneBtnMaximize), Qt::LeftButton);
  EXPECT_TRUE(plat::test::WaitUntil(
      [&] { return page_->GetCrossSectionWindow(0)->size() == before && cellsFill(); }));
  SetPaneToolFactory(nullptr);
}

TEST_F(CtPageCrossGridTest, EnhancementSkippedAtEightMillimetres) {
  // Each row is a ramp from 0 to 59 x 40 = 2360, which gives the contrast processing something to
  // change.
  auto makeImage = [] {
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(60, 30, 1);
    image->AllocateScalars(VTK_SHORT, 1);
    for (int i = 0; i < 60 * 30; ++i)
      static_cast<short*>(image->GetScalarPointer())[i] = static_cast<short>(i % 60 * 40);
    return image;
  };
  auto changed = [](vtkImageData* a, vtkImageData* b) {
    for (int i = 0; i < 60 * 30; ++i)
      if (static_cast<short*>(a->GetScalarPointer())[i] !=
          static_cast<short*>(b->GetScalarPointer())[i])
        return true;
    return false;
  };
  EXPECT_FALSE(page_->EnhancePanoramaImage(nullptr));
  // The limit itself is excluded: at 8.0 mm the image is shown as it is, and at 8.001 mm it is
  // processed. The call returns true in both cases, so only the pixels tell them apart.
  for (auto [slab, runs] : {std::pair{8.0, false}, std::pair{8.001, true}}) {
    // Two separately allocated images with equal pixels: one goes to the page and the other stays
    // as the reference.
    vtkSmartPointer<vtkImageData> image = makeImage(), original = makeImage();
    page_->ShowPanoramaImage(image, 2000, 1000);
    page_->SetPanoramaSlab(slab);
    EXPECT_TRUE(page_->EnhancePanoramaImage(image));
    page_->GetPanoramaColorMap()->Update();
    auto* shown = vtkImageData::SafeDownCast(page_->GetPanoramaColorMap()->GetInput());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(changed(shown, original), runs) << slab;
    EXPECT_FALSE(changed(image, original)) << slab << ": the processing wrote into its input";
  }
}

// The processing of a maximum image must not become the panoramic image the other mode (and
// the film) reads.
TEST_F(CtPageCrossGridTest, ProcessingLeavesTheModelsImagesAsGenerated) {
  // A slab of 10 mm is above the 8 mm limit, so the processing does run once it is switched on.
  DrawnCurve(10);
  // Switched on only after the curve was generated, so the images copied below come from a run
  // without processing.
  StudyInfo.Settings.PAN_PROCESSED = true;
  Send(UM_SLAB_MODE, 1);
  PanCurveModel& model = Model();
  vtkNew<vtkImageData> pan, maximum;
  // Deep copies are needed, since a shared buffer would change along with the model and hide any
  // overwriting.
  pan->DeepCopy(model.PanImage());
  maximum->DeepCopy(model.MaxImage());
  ASSERT_GT(pan->GetNumberOfPoints(), 0);
  // The shown image is a centred copy: only its pixels compare.
  auto samePixels = [](vtkImageData* a, vtkImageData* b) {
    if (a->GetNumberOfPoints() != b->GetNumberOfPoints()) return false;
    const auto* pa = static_cast<const short*>(a->GetScalarPointer());
    const auto* pb = static_cast<const short*>(b->GetScalarPointer());
    return std::equal(pa, pa + a->GetNumberOfPoints(), pb);
  };
  // For the model's own images the origin has to match too, which the shown, re-centred copy could
  // not satisfy.
  auto same = [&](vtkImageData* a, vtkImageData* b) {
    for (int k = 0; k < 3; ++k)
      if (a->GetOrigin()[k] != b->GetOrigin()[k]) return false;
    return samePixels(a, b);
  };
  auto shown = [&] {
    page_->GetPanoramaColorMap()->Update();
    return vtkImageData::SafeDownCast(page_->GetPanoramaColorMap()->GetInput());
  };
  // A new width regenerates the same panorama in maximum mode, then processes it.
  Send(UM_SLAB_THICKNESS, IDC_VIEW_PANORAMA, 10000);
  EXPECT_TRUE(same(model.PanImage(), pan));
  EXPECT_TRUE(same(model.MaxImage(), maximum));
  EXPECT_FALSE(samePixels(shown(), maximum)) << "the maximum image is shown unprocessed";
  // Back in mode 0, the panoramic image must be intact after the maximum image was processed, and
  // must itself be shown processed.
  Send(UM_SLAB_MODE, 0);
  EXPECT_TRUE(same(model.PanImage(), pan));
  EXPECT_FALSE(samePixels(shown(), pan)) << "the panoramic image is shown unprocessed";
}

}  // namespace
