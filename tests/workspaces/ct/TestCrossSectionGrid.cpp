// The cross-section grid's rules without a window: seeking from the panoramic view, the layer
// scroll bar, markers and their hover colour, the layer line, node decimation, where grid and
// panoramic measurements go, and the panorama's contrast processing.
#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkCollection.h>
#include <vtkHandleWidget.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkTextActor.h>

#include <vector>

#include "panorama/PanCurveModel.h"
#include "views/ViewIds.h"
#include "widgets/vtkZeMeasuredWidget.h"
#include "workspaces/ct/CrossSectionGrid.h"
#include "ports/PageMeasurementList.h"
#include "workspaces/ct/PanoramaEnhancement.h"

namespace {

using crossgrid::CellMeasurementPlace;
using crossgrid::CellSection;

// The expected index is the distance from the left border divided by spacing times pixel, rounded
// to the nearest whole number. At x = 0 with spacing 28 and pixel 0.25 that is 50 / 7 = 7.14, so
// section 7. The borders themselves do not count as inside.
TEST(CrossSectionSeek, StrictBoundsAndIndex) {
  // VTK bounds order: x min, x max, y min, y max, z min, z max. The left border that distances are
  // measured from is therefore -50.
  const double bounds[6] = {-50, 50, -20, 20, 0, 0};
  struct {
    double x, y;
    int spacing;
    double pixel;
    int expected;  // -1: no seek
  } cases[] = {
      {-50, 0, 10, 0.5, -1},        // on the left border
      {50, 0, 10, 0.5, -1},         // on the right border
      {0, 20, 10, 0.5, -1},         // on the top border
      {0, -20.5, 10, 0.5, -1},      // below
      {-49.9, 0, 10, 0.5, 0},       // just inside
      {-50 + 12.4, 0, 10, 0.5, 2},  // 2.48 rounds down
      {-50 + 12.5, 0, 10, 0.5, 3},  // 2.5 rounds up
      {0, 0, 28, 0.25, 7},          // 50 / 7 = 7.14
      {0, 0, 0, 0.5, 100},          // spacing below 1 counts as 1
      {0, 0, 10, 0, -1},            // no pixel spacing yet
  };
  for (const auto& c : cases) {
    const std::optional<int> k = crossgrid::SeekSection(c.x, c.y, bounds, c.spacing, c.pixel);
    // -99 is an index no case expects, so an empty result shows up as a failed comparison with its
    // coordinates instead of an exception from reading the optional.
    if (c.expected < 0)
      EXPECT_FALSE(k.has_value()) << c.x << ", " << c.y;
    else
      EXPECT_EQ(k.value_or(-99), c.expected) << c.x << ", " << c.y;
  }
}

// A slab thicker than one pixel spacing gives 1, the number of offset curves, and half that number
// with a half rounded up: 20 curves give 10, 7 curves give 3.5 and so 4. A thin slab gives zeros
// even when there are curves.
TEST(PanLayerScroll, ThickAndThin) {
  struct {
    double slab, pixel;
    int curves;
    crossgrid::ScrollSetting expected;
  } cases[] = {
      {24, 0.25, 20, {1, 20, 10}},
      {24, 0.25, 7, {1, 7, 4}},
      {0.25, 0.25, 20, {0, 0, 0}},  // exactly one pixel spacing: thin
      {0.3, 0.25, 0, {1, 0, 0}},    // thick with no offset curves yet
  };
  for (const auto& c : cases)
    EXPECT_EQ(crossgrid::PanLayerScroll(c.slab, c.pixel, c.curves), c.expected) << c.slab;
}

// True when the renderer holds each item of the collection. An empty collection also gives true,
// so the caller checks the item counts first.
bool Contains(vtkRenderer* renderer, vtkCollection* items) {
  // The traversal position is kept inside the collection. Without the reset a second walk would
  // start where the last one stopped.
  items->InitTraversal();
  while (vtkObject* item = items->GetNextItemAsObject())
    if (!renderer->HasViewProp(vtkProp::SafeDownCast(item))) return false;
  return true;
}

// Takes one model through 7 markers, 3 markers, 3 again with the flag off, and 0. Labels go to
// every fifth section, so 7 markers carry two labels and 3 markers carry one.
TEST(CrossSectionMarkers, RebuildKeepsCollectionsAndRenderersInStep) {
  PanCurveModel model;
  vtkNew<vtkRenderer> panSlice, panorama;
  // The rebuild takes the visibility of the markers from this flag, so it has to be set before the
  // first call for the tick below to be visible.
  model.showBand = 1;
  crossgrid::RebuildMarkers(model, panSlice, panorama, 7);
  EXPECT_EQ(model.MarkerLines()->GetNumberOfItems(), 7);
  EXPECT_EQ(model.PanTicks()->GetNumberOfItems(), 7);
  EXPECT_EQ(model.MarkerLabels()->GetNumberOfItems(), 2);  // sections 0 and 5
  EXPECT_EQ(model.PanTickLabels()->GetNumberOfItems(), 2);
  EXPECT_TRUE(Contains(panSlice, model.MarkerLines()));
  EXPECT_TRUE(Contains(panSlice, model.MarkerLabels()));
  EXPECT_TRUE(Contains(panorama, model.PanTicks()));
  EXPECT_TRUE(Contains(panorama, model.PanTickLabels()));
  auto* tick = vtkActor::SafeDownCast(model.PanTicks()->GetItemAsObject(3));
  // A new actor sits at z = 0, so reading 0.1 shows that the rebuild moved the tick.
  EXPECT_DOUBLE_EQ(tick->GetPosition()[2], 0.1);
  EXPECT_TRUE(tick->GetVisibility());
  auto* label = vtkTextActor::SafeDownCast(model.MarkerLabels()->GetItemAsObject(1));
  ASSERT_NE(label, nullptr);

  // The smart pointer keeps the removed actor alive. With a raw pointer the renderer would be
  // asked about freed memory, whose address a new actor might have taken.
  vtkSmartPointer<vtkActor> old = vtkActor::SafeDownCast(model.MarkerLines()->GetItemAsObject(0));
  crossgrid::RebuildMarkers(model, panSlice, panorama, 3);
  EXPECT_FALSE(panSlice->HasViewProp(old));
  // Three markers and the label of section 0. The count covers the whole renderer, so anything
  // left from the earlier 7 markers and 2 labels would raise it.
  EXPECT_EQ(panSlice->GetViewProps()->GetNumberOfItems(), 3 + 1);
  EXPECT_EQ(panorama->GetViewProps()->GetNumberOfItems(), 3 + 1);

  // The same count only follows the markers-shown flag.
  vtkSmartPointer<vtkActor> kept = vtkActor::SafeDownCast(model.MarkerLines()->GetItemAsObject(1));
  model.showBand = 0;
  crossgrid::RebuildMarkers(model, panSlice, panorama, 3);
  // The same pointer means the actor was kept and not made anew. As kept still holds it, a new
  // actor could not have the same address.
  EXPECT_EQ(model.MarkerLines()->GetItemAsObject(1), kept.Get());
  EXPECT_FALSE(kept->GetVisibility());
  EXPECT_FALSE(vtkProp::SafeDownCast(model.PanTickLabels()->GetItemAsObject(0))->GetVisibility());

  // A count of zero has to empty both renderers, labels included.
  crossgrid::RebuildMarkers(model, panSlice, panorama, 0);
  EXPECT_EQ(panSlice->GetViewProps()->GetNumberOfItems(), 0);
  EXPECT_EQ(panorama->GetViewProps()->GetNumberOfItems(), 0);
}

// Works on the model's collections alone: without renderers the rebuild still fills them, and the
// colouring needs nothing else.
TEST(CrossSectionMarkers, HoverColoursOneMarkerInBothViews) {
  PanCurveModel model;
  crossgrid::RebuildMarkers(model, nullptr, nullptr, 4);
  auto colourOf = [](vtkCollection* items, int i) {
    const double* c = vtkActor::SafeDownCast(items->GetItemAsObject(i))->GetProperty()->GetColor();
    return std::vector<double>{c[0], c[1], c[2]};
  };
  const std::vector<double> resting{0.8, 0.8, 1.0}, hover{1.0, 0.2, 0.2};
  struct {
    int index;
    int red;  // -1: none
  } cases[] = {{2, 2}, {0, 0}, {4, -1}, {99, -1}, {-1, -1}, {3, 3}};
  // The order of the cases matters, because the colours carry over from one to the next. Index 4
  // comes after 0 and lies past the last marker, 3, so marker 0 must go back to the resting colour
  // while no other turns red.
  for (const auto& c : cases) {
    crossgrid::ColourHoveredMarker(model.MarkerLines(), model.PanTicks(), c.index);
    for (int i = 0; i < 4; ++i) {
      const auto& want = i == c.red ? hover : resting;
      EXPECT_EQ(colourOf(model.MarkerLines(), i), want) << c.index << " marker " << i;
      EXPECT_EQ(colourOf(model.PanTicks(), i), want) << c.index << " tick " << i;
    }
  }
}

// Point i is (i, 100 + i, 2). Its x names its index, so a test can tell from the result which
// points were taken, and its y is never 0, so a changed sign shows.
vtkSmartPointer<vtkPoints> Line(int n) {
  auto points = vtkSmartPointer<vtkPoints>::New();
  for (int i = 0; i < n; ++i) points->InsertNextPoint(i, 100 + i, 2);
  return points;
}

// The line takes n / 10 points in whole numbers, at indices 0, 10, 20 and so on, and then the last
// point. 25 points give 25 / 10 = 2, so 0 and 10, then 24; index 20 is left out. 5 points give
// none of the tenth ones and just index 4.
TEST(PanLayerLine, EveryTenthPointAndTheLastWithYNegated) {
  struct {
    int points;
    std::vector<int> taken;
  } cases[] = {{25, {0, 10, 24}}, {30, {0, 10, 20, 29}}, {5, {4}}, {10, {0, 9}}};
  for (const auto& c : cases) {
    vtkNew<vtkPolyData> line;
    ASSERT_TRUE(crossgrid::BuildLayerLine(Line(c.points), line));
    ASSERT_EQ(line->GetNumberOfPoints(), static_cast<vtkIdType>(c.taken.size())) << c.points;
    // Each stretch between two neighbouring points is a cell of its own, so a line of one point
    // has no cells.
    EXPECT_EQ(line->GetNumberOfLines(), static_cast<vtkIdType>(c.taken.size() - 1));
    for (size_t k = 0; k < c.taken.size(); ++k) {
      double p[3];
      line->GetPoint(static_cast<vtkIdType>(k), p);
      EXPECT_DOUBLE_EQ(p[0], c.taken[k]);
      EXPECT_DOUBLE_EQ(p[1], -(100 + c.taken[k]));
      EXPECT_DOUBLE_EQ(p[2], 2);
    }
  }
  vtkNew<vtkPolyData> line;
  // Fills the line first, so that finding no points after the failed call proves the old geometry
  // was cleared and not merely never there.
  crossgrid::BuildLayerLine(Line(25), line);
  EXPECT_FALSE(crossgrid::BuildLayerLine(Line(0), line));
  EXPECT_EQ(line->GetNumberOfPoints(), 0);
  EXPECT_FALSE(crossgrid::BuildLayerLine(nullptr, line));
}

// Joins the points of Line(n) with n - 1 separate two-point cells. Without lines the data gets an
// empty cell array, so it has points but no curve.
vtkSmartPointer<vtkPolyData> Polyline(int n, bool withLines = true) {
  auto data = vtkSmartPointer<vtkPolyData>::New();
  data->SetPoints(Line(n));
  vtkNew<vtkCellArray> lines;
  // Comparing i + 1 with n keeps the second index of the cell inside the points, and makes no cell
  // for 0 or 1 points.
  for (int i = 0; withLines && i + 1 < n; ++i) {
    const vtkIdType cell[2] = {i, i + 1};
    lines->InsertNextCell(2, cell);
  }
  data->SetLines(lines);
  return data;
}

// The step is points / (nodes - 1) in whole numbers, and the last node is always the last point.
// For 100 points and 5 nodes the step is 100 / 4 = 25, giving 0, 25, 50, 75 and then 99. For 3
// points and 5 nodes it is 3 / 4 = 0, so the first point repeats.
TEST(ResampleCurveNodes, DecimatesToNodeCount) {
  struct {
    int points, nodes;
    std::vector<int> taken;
  } cases[] = {
      {10, 4, {0, 3, 6, 9}},
      {10, 2, {0, 9}},
      {100, 5, {0, 25, 50, 75, 99}},
      {3, 5, {0, 0, 0, 0, 2}},  // fewer points than nodes: step 0
  };
  for (const auto& c : cases) {
    auto data = Polyline(c.points);
    crossgrid::ResampleCurveNodes(data, c.nodes);
    ASSERT_EQ(data->GetNumberOfPoints(), c.nodes) << c.points << "/" << c.nodes;
    EXPECT_EQ(data->GetNumberOfLines(), c.nodes - 1);
    for (int k = 0; k < c.nodes; ++k) EXPECT_DOUBLE_EQ(data->GetPoint(k)[0], c.taken[k]);
  }
  for (auto [data, nodes] :
       {std::pair{Polyline(10), 1}, std::pair{Polyline(10, false), 4}, std::pair{Polyline(0), 4}}) {
    // The three inputs are a node count of 1, points without lines, and no points. They must come
    // back with the number of points they had.
    const vtkIdType before = data->GetNumberOfPoints();
    crossgrid::ResampleCurveNodes(data, nodes);
    EXPECT_EQ(data->GetNumberOfPoints(), before);
  }
  // There is nothing to compare here: the test passes if the call returns on null.
  crossgrid::ResampleCurveNodes(nullptr, 4);
}

// The cell number is the position of the measurement's section in the shown list, and both the
// curve and the section must match. Section 12 is the third entry of the full list, so cell 2; the
// same section on curve 0 is shown nowhere and gives -1.
TEST(CellMeasurementPlace, Table) {
  const std::vector<CellSection> full = {{1, 10}, {1, 11}, {1, 12}, {1, 13}, {1, 14}};
  const std::vector<CellSection> partial = {{1, 0}, {1, 1}, {1, 2}};
  using P = CellMeasurementPlace;
  struct {
    const std::vector<CellSection>* shown;
    int pan, section;
    P expected;
  } cases[] = {
      {&full, 1, 12, {P::kAttach, 2}},     {&full, 1, 10, {P::kAttach, 0}},
      {&full, 1, 14, {P::kAttach, 4}},     {&full, 1, 9, {P::kDisable, -1}},
      {&full, 1, 15, {P::kDisable, -1}},   {&full, 0, 12, {P::kDisable, -1}},
      {&partial, 1, 2, {P::kAttach, 2}},  // a grid not full keeps its shown sections
      {&partial, 1, 3, {P::kDisable, -1}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(crossgrid::PlaceCellMeasurement(c.pan, c.section, *c.shown), c.expected)
        << c.pan << "/" << c.section;
  // With no cells shown there is nowhere to attach, even for section 0.
  EXPECT_EQ(crossgrid::PlaceCellMeasurement(1, 0, {}), (P{P::kDisable, -1}));
}

using MeasuredHandle = vtkZeMeasuredWidget<vtkHandleWidget>;

// A measurement list the tests fill by hand. It owns the widgets, so the raw pointers Add returns
// are good only while the list lives.
class FakeMeasurementList : public PageMeasurementList {
 public:
  MeasuredHandle* Add(int viewId, int pan, int section) {
    auto widget = vtkSmartPointer<MeasuredHandle>::New();
    widget->CreateDefaultRepresentation();
    widget->ViewId = viewId;
    widget->PanIndex = pan;
    widget->SectionIndex = section;
    // The list must take its reference before the function returns, as the local smart pointer
    // gives up its own at that point.
    widgets_.push_back(widget);
    return widget;
  }
  // An empty place is still counted and Widget returns null for it, so code walking the list by
  // Count must check each entry.
  void AddGap() { widgets_.push_back(nullptr); }
  int Count() const override { return static_cast<int>(widgets_.size()); }
  vtkAbstractWidget* Widget(int index) const override { return widgets_[index]; }

 private:
  std::vector<vtkSmartPointer<MeasuredHandle>> widgets_;
};

// The least a widget needs to be enabled: a renderer in a window with an interactor. Asking for
// the active camera makes one if the renderer has none yet.
struct FakeCell {
  vtkNew<vtkRenderer> renderer;
  vtkNew<vtkRenderWindow> window;
  vtkNew<vtkRenderWindowInteractor> interactor;
  FakeCell() {
    renderer->GetActiveCamera();  // the handles place themselves through it
    window->AddRenderer(renderer);
    interactor->SetRenderWindow(window);
  }
};

TEST(CellMeasurements, AttachEnableDisableRelease) {
  // Declared before the list, so the widgets are destroyed before the interactors and renderers
  // they were attached to.
  FakeCell cells[3];
  std::vector<crossgrid::GridCell> shown;
  for (int i = 0; i < 3; ++i) shown.push_back({cells[i].interactor, cells[i].renderer, {1, 4 + i}});
  FakeMeasurementList list;
  // Curve 1, section 5 is the second cell, since the cells show sections 4, 5 and 6. The next
  // three each miss in one way: a section not shown, another curve, and another view with
  // otherwise matching numbers.
  MeasuredHandle* onCell1 = list.Add(IDC_VIEW_CROSS_CELL, 1, 5);
  MeasuredHandle* outside = list.Add(IDC_VIEW_CROSS_CELL, 1, 9);
  MeasuredHandle* otherCurve = list.Add(IDC_VIEW_CROSS_CELL, 0, 5);
  MeasuredHandle* axial = list.Add(IDC_VIEW_AXIAL, 1, 5);
  list.AddGap();
  // Both grid ones start on cell 0, as if they were made there before a scroll.
  for (MeasuredHandle* w : {outside, otherCurve, axial}) {
    w->SetInteractor(cells[0].interactor);
    w->SetCurrentRenderer(cells[0].renderer);
    // A VTK widget has to have its interactor before it is enabled. Given its renderer too, it
    // need not look one up from the pointer position.
    w->SetEnabled(1);
  }

  // onCell1 has had no interactor so far, so the update itself must attach and enable it.
  crossgrid::UpdateCellMeasurements(list, shown);
  EXPECT_EQ(onCell1->GetInteractor(), cells[1].interactor.Get());
  EXPECT_TRUE(onCell1->GetEnabled());
  EXPECT_FALSE(outside->GetEnabled());
  EXPECT_FALSE(otherCurve->GetEnabled());
  EXPECT_TRUE(axial->GetEnabled());  // not a grid measurement: untouched

  // Scrolled by one: the measurement of section 5 now sits in cell 0.
  for (int i = 0; i < 3; ++i) shown[i].section.sectionNumber = 5 + i;
  // The widget is enabled on cell 1 at this point and has to move to cell 0 and end up enabled
  // there.
  crossgrid::UpdateCellMeasurements(list, shown);
  EXPECT_EQ(onCell1->GetInteractor(), cells[0].interactor.Get());
  EXPECT_TRUE(onCell1->GetEnabled());

  // Before cell 0 goes, nothing may keep its interactor.
  crossgrid::ReleaseMeasurementsOn(list, cells[0].interactor);
  // Release goes by interactor and not by view or state: the axial measurement and the two already
  // disabled ones must let go of it as well.
  for (MeasuredHandle* w : {onCell1, outside, otherCurve, axial}) {
    EXPECT_EQ(w->GetInteractor(), nullptr);
    EXPECT_FALSE(w->GetEnabled());
  }
}

// The widget named cell is the control. Its curve, 1, is not the current one in the first call,
// yet it must stay enabled because it belongs to another view.
TEST(PanoramaMeasurements, EnabledExactlyOnTheCurrentCurve) {
  FakeCell view;
  FakeMeasurementList list;
  MeasuredHandle* current = list.Add(IDC_VIEW_PANORAMA, 2, -1);
  MeasuredHandle* other = list.Add(IDC_VIEW_PANORAMA, 1, -1);
  MeasuredHandle* cell = list.Add(IDC_VIEW_CROSS_CELL, 1, 3);
  for (MeasuredHandle* w : {current, other, cell}) {
    w->SetInteractor(view.interactor);
    w->SetCurrentRenderer(view.renderer);
  }
  // Both panoramic widgets start in the wrong state, the current one off and the other on, so the
  // first update has to switch in both directions.
  cell->SetEnabled(1);
  other->SetEnabled(1);
  crossgrid::UpdatePanoramaMeasurements(list, 2);
  EXPECT_TRUE(current->GetEnabled());
  EXPECT_FALSE(other->GetEnabled());
  EXPECT_TRUE(cell->GetEnabled());
  crossgrid::UpdatePanoramaMeasurements(list, 1);
  EXPECT_FALSE(current->GetEnabled());
  EXPECT_TRUE(other->GetEnabled());
}

// The limit itself is excluded: 8.0 is left alone and 8.001 is enhanced.
TEST(PanoramaEnhancement, SkippedUpToEightMillimetres) {
  struct {
    double slab;
    bool run;
  } cases[] = {{8.0, false}, {8.001, true}, {0.25, false}, {24, true}};
  for (const auto& c : cases) EXPECT_EQ(panenhance::ShouldEnhance(c.slab), c.run) << c.slab;
}

// The mapping is linear from the source window to the target window. With width 4000 and centre
// 1000 its low end lands at -1000, its middle at 1000 and its high end at 3000.
TEST(PanoramaEnhancement, WindowMappingEndsAndSaturation) {
  const double width = 4000, centre = 1000;
  for (bool weighted : {false, true}) {
    const panenhance::SourceWindow from = panenhance::EnhancedWindow(weighted);
    const double low = from.centre - from.width / 2, high = from.centre + from.width / 2;
    EXPECT_EQ(panenhance::MapToWindow(low, from, width, centre), centre - width / 2);
    EXPECT_EQ(panenhance::MapToWindow(high, from, width, centre), centre + width / 2);
    EXPECT_EQ(panenhance::MapToWindow((low + high) / 2, from, width, centre), centre);
    // A wide window would push the top past 16 bits: it saturates instead of wrapping.
    EXPECT_EQ(panenhance::MapToWindow(32767, from, 60000, 20000), 32767);
    // The low end of this window would be -20000 - 30000 = -50000, below the 16-bit minimum.
    EXPECT_EQ(panenhance::MapToWindow(-32768, from, 60000, -20000), -32768);
  }
  // The loop above takes the source window from EnhancedWindow itself and would accept other
  // numbers, so two of them are pinned here.
  EXPECT_EQ(panenhance::EnhancedWindow(true).centre, 6100);
  EXPECT_EQ(panenhance::EnhancedWindow(false).width, 17500);
}

TEST(PanoramaEnhancement, PixelsPinnedAndMappedIntoTheWindow) {
  const int w = 64, h = 40;
  std::vector<int16_t> pixels(w * h);
  // The ramp runs from -31000 at the first pixel to -31000 + 900 * 63 + 50 * 39 = 27650 at the
  // last, so the cast to 16 bits loses nothing.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels[y * w + x] = static_cast<int16_t>(-31000 + 900 * x + 50 * y);
  const double width = 3000, centre = 500;
  panenhance::EnhancePixels(pixels.data(), w, h, false, width, centre);
  const panenhance::SourceWindow from = panenhance::EnhancedWindow(false);
  // The first two pixels are set to 32767 and 0 before the mapping, whatever the image held there;
  // the input had -31000 and -30100.
  EXPECT_EQ(pixels[0], panenhance::MapToWindow(32767, from, width, centre));
  EXPECT_EQ(pixels[1], panenhance::MapToWindow(0, from, width, centre));
  int16_t lo = pixels[2], hi = pixels[2];
  // Starts after the two pinned pixels, as the 32767 in the first would spoil the maximum.
  for (size_t i = 2; i < pixels.size(); ++i) {
    lo = std::min(lo, pixels[i]);
    hi = std::max(hi, pixels[i]);
  }
  // Enhanced values are 0 .. 26214 before mapping, so they land inside the mapped range.
  EXPECT_GE(lo, panenhance::MapToWindow(0, from, width, centre));
  EXPECT_LE(hi, panenhance::MapToWindow(26214, from, width, centre));
  // Rules out a result flattened to one value, which would pass the two range checks.
  EXPECT_LT(lo, hi);
}

// A step from 100 to 200 between columns 39 and 40. Sharpening must push the two columns at the
// step apart and leave the level parts as they are.
TEST(PanoramaEnhancement, UnsharpMaskOvershootsAnEdgeAndKeepsFlatAreas) {
  vtkNew<vtkImageData> image;
  image->SetDimensions(80, 40, 1);
  // An origin other than zero, so the check below shows that it is carried over to the result.
  image->SetOrigin(-40, -20, 0);
  image->AllocateScalars(VTK_SHORT, 1);
  auto* v = static_cast<int16_t*>(image->GetScalarPointer());
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 80; ++x) v[y * 80 + x] = x < 40 ? 100 : 200;
  vtkSmartPointer<vtkImageData> sharp = panenhance::UnsharpMask(image);
  ASSERT_NE(sharp, nullptr);
  EXPECT_EQ(sharp->GetScalarType(), VTK_SHORT);
  EXPECT_DOUBLE_EQ(sharp->GetOrigin()[0], -40);
  // Away from the edge and from the image border (where VTK cuts the kernel short).
  auto at = [&](int x) { return sharp->GetScalarComponentAsDouble(x, 20, 0, 0); };
  // Columns 20 and 60 are about 20 columns from both the step and the image border.
  EXPECT_NEAR(at(20), 100, 1);
  EXPECT_NEAR(at(60), 200, 1);
  EXPECT_LT(at(39), 90);   // dark side of the edge darker
  EXPECT_GT(at(40), 210);  // bright side brighter
  EXPECT_EQ(panenhance::UnsharpMask(nullptr), nullptr);
}

}  // namespace
