// The panoramic curve model: its list, the band, the panorama (thin and thick), the
// cross-sections and markers, and a round trip through the project archive.
#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkCollection.h>
#include <vtkDataArray.h>
#include <vtkPointData.h>
#include <vtkCoordinate.h>
#include <vtkImageReslice.h>
#include <vtkLineSource.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PanTestTools.h"
#include "data/archive/ArchiveTestTools.h"
#include "data/archive/FakeSolutionModels.h"
#include "data/archive/PolyDataFile.h"
#include "data/archive/SolutionLoader.h"
#include "data/archive/SolutionSaver.h"
#include "panorama/CurvedImageSampler.h"
#include "panorama/PanCurveModel.h"
#include "panorama/PanGeometry.h"
#include "panorama/PanViewPorts.h"
#include "panorama/ThickPanLayers.h"

namespace fs = std::filesystem;

namespace {

// Drives a panoramic curve model through its own calls and compares lists, curves, images, markers
// and archive contents with values worked out here. A curve goes in through SetCurve, which
// resamples it and takes over the drawing plane; the slab width, section spacing and section
// length are then set on the model before the call that reads them. UpdateCrossSectionScroll runs
// before UpdateCrossSections in the section tests, since it settles how many sections are shown.
// StudyScope supplies the pixel spacing that the resampling step and the thin/thick limit depend
// on. The archive tests need a 7-Zip program and are skipped without one.
struct FakePane : CrossSectionPane {
  int cells = 5;
  int minimum = -1, maximum = -1, position = 0;
  int CellCount() const override { return cells; }
  void SetScrollBarRange(int lo, int hi) override {
    minimum = lo;
    maximum = hi;
  }
  int GetScrollBarPos() const override { return position; }
  void SetScrollBarPos(int p) override { position = p; }
};

/// Sets the model's curve to a straight line of `points` points 1 mm apart along x, centred,
/// drawn in the axial plane at height z (identity axes moved to z).
void SetStraightCurve(PanCurveModel& model, int points, double z = 0) {
  vtkNew<vtkImageReslice> reslice;
  vtkNew<vtkMatrix4x4> axes;
  axes->SetElement(2, 3, z);
  reslice->SetResliceAxes(axes);
  // Only the two end points are drawn; SetCurve fills the rest at the pixel spacing. The model
  // therefore holds exactly `points` points only under a spacing of 1.0. At 0.5, nine points mean
  // 8 mm and give 17 resampled points.
  auto drawn = StraightCurve(2, -(points - 1) / 2.0, points - 1);
  model.SetCurve(drawn, reslice);
}

double Length(const double a[3], const double b[3]) {
  return std::sqrt(vtkMath::Distance2BetweenPoints(a, b));
}

// --- the list ---------------------------------------------------------------------------------

TEST(PanCurveModel, AddPanAndGetPan) {
  PanCurveModel model;
  // An empty list gives null rather than a node.
  EXPECT_EQ(model.GetPan(0), nullptr);
  PanNode* first = model.AddPan();
  EXPECT_EQ(first->record.ShowCurveSurface, 0);
  EXPECT_EQ(first->record.ShowBand, 1);
  EXPECT_TRUE(first->record.Remark.empty());
  EXPECT_EQ(first->nodes->GetNumberOfPoints(), 0);
  EXPECT_TRUE(first->matrix->IsIdentity());
  PanNode* second = model.AddPan();
  // The tests set the count themselves after adding nodes; the list length and this count are
  // separate things that have to agree.
  model.totalPanCount = 2;
  EXPECT_EQ(model.totalPanCount, 2);
  // The two ends differ: a negative index falls back to the first node, while an index equal to
  // the count gives null.
  EXPECT_EQ(model.GetPan(-5), first);
  EXPECT_EQ(model.GetPan(1), second);
  EXPECT_EQ(model.GetPan(model.totalPanCount), nullptr);
  // Defaults of the model itself.
  EXPECT_EQ(model.crossSectionLength, 50);
  EXPECT_EQ(model.crossSectionSpacing, 28);
  EXPECT_EQ(model.showBand, 1);
  EXPECT_EQ(model.showCurveSurface, 1);
  EXPECT_EQ(model.currentIndex, -1);
}

// Removal applies only to an index at or above defaultPanCount. Afterwards the last remaining
// curve is current, whichever one was removed: taking 0 out of three leaves index 1 current, not
// 0. A default curve or an index of -1 changes nothing.
TEST(PanCurveModel, RemoveCurrentPan) {
  struct {
    const char* name;
    int defaults, total, current;
    std::vector<int> left;  ///< the lengths that identify the curves left, in order
    int totalAfter, currentAfter;
  } cases[] = {
      {"only defaults", 2, 2, 1, {0, 1}, 2, 1},
      {"current 0", 0, 3, 0, {1, 2}, 2, 1},
      {"second of three", 0, 3, 1, {0, 2}, 2, 1},
      {"none current", 0, 3, -1, {0, 1, 2}, 3, -1},
      // A default curve stays even with project curves after it.
      {"a default current", 2, 3, 1, {0, 1, 2}, 3, 1},
      {"the project curve after the defaults", 2, 3, 2, {0, 1}, 2, 1},
  };
  for (const auto& c : cases) {
    PanCurveModel model;
    // The number of each curve is stored as its section length, so the survivors can be told apart
    // after the indices have shifted.
    for (int i = 0; i < c.total; ++i) model.AddPan()->record.CrossSectionLength = i;
    model.defaultPanCount = c.defaults;
    model.totalPanCount = c.total;
    model.currentIndex = c.current;
    model.RemoveCurrentPan();
    EXPECT_EQ(model.totalPanCount, c.totalAfter) << c.name;
    EXPECT_EQ(model.currentIndex, c.currentAfter) << c.name;
    // Checking the list as well as the counter shows that the node itself went, not just the
    // number.
    ASSERT_EQ(model.ListLength(), static_cast<int>(c.left.size())) << c.name;
    for (size_t i = 0; i < c.left.size(); ++i)
      EXPECT_EQ(model.GetPan(static_cast<int>(i))->record.CrossSectionLength, c.left[i]) << c.name;
  }
}

// The list is cut back to defaultPanCount nodes: four become one, and with a count of zero the
// list is empty.
TEST(PanCurveModel, TrimPansKeepsTheDefaults) {
  PanCurveModel model;
  for (int i = 0; i < 4; ++i) model.AddPan();
  model.defaultPanCount = 1;
  model.TrimPans();
  EXPECT_EQ(model.ListLength(), 1);
  model.defaultPanCount = 0;
  model.TrimPans();
  EXPECT_EQ(model.ListLength(), 0);
  EXPECT_EQ(model.GetPan(0), nullptr);
}

// --- curve and band ---------------------------------------------------------------------------

TEST(PanCurveModel, SetCurveResamplesAndTakesTheViewFrame) {
  // With a pixel spacing of 0.5 the 10 mm line below is cut into 20 steps, hence 21 points.
  StudyScope study(0.5, 0.3);
  PanCurveModel model;
  vtkNew<vtkImageReslice> reslice;
  // Drawn in a plane whose normal points down: the direction is turned up.
  const double axes[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 4, 0, 0, 0, 1};
  // The matrix is given row by row, so its third column (0, 0, -1) is the normal and its fourth
  // holds the origin at height 4.
  vtkNew<vtkMatrix4x4> m;
  m->DeepCopy(axes);
  reslice->SetResliceAxes(m);
  model.SetCurve(MakePoints({{0, 0}, {10, 0}}), reslice);
  EXPECT_EQ(model.ResampledCurve()->GetNumberOfPoints(), 21);
  EXPECT_EQ(model.WorldCurve()->GetNumberOfPoints(), 21);
  EXPECT_NEAR(model.WorldCurve()->GetPoint(20)[0], 10, 1e-6);
  // The points were drawn without a height; the 4 comes from the origin of the reslice axes.
  EXPECT_NEAR(model.WorldCurve()->GetPoint(0)[2], 4, 1e-9);
  EXPECT_EQ(model.viewDirection[2], 1);
  EXPECT_EQ(model.viewOrigin[2], 4);
}

// The limit is twice the pixel spacing, here 2 x 0.5 = 1.0, and is inclusive: 1.0 shows the band
// and 0.999 hides it.
TEST(PanCurveModel, BandFromTwicePixelSpacing) {
  StudyScope study(0.5, 0.3);
  struct {
    double width;
    bool shown;
  } cases[] = {{1.0, true}, {0.999, false}, {3, true}};
  for (const auto& c : cases) {
    PanCurveModel model;
    // The width has to be set before the outline is updated, because the update decides on
    // visibility and places the two edges from it.
    model.slabWidth = c.width;
    auto curve = StraightCurve(5, 0, 1);
    model.UpdateCurveOutline(curve);
    EXPECT_EQ(model.BandActor()->GetVisibility() != 0, c.shown) << c.width;
    if (!c.shown) continue;
    vtkPolyData* band = model.BandPolyData();
    // Five curve points give one point on each side, ten in all.
    ASSERT_EQ(band->GetNumberOfPoints(), 10);
    // Each line cell is one edge. An open line through ten points would have nine; the tenth joins
    // the last point to the first.
    EXPECT_EQ(band->GetNumberOfLines(), 10);  // closed
    // B (left, +y) first, then A (right, -y) backwards.
    EXPECT_NEAR(band->GetPoint(0)[1], c.width / 2, 1e-9);
    // The right side is stored backwards so that the outline runs round the band without crossing
    // itself. The last point is thus the right-hand partner of curve point 0, at x = 0.
    EXPECT_NEAR(band->GetPoint(9)[1], -c.width / 2, 1e-9);
    EXPECT_NEAR(band->GetPoint(9)[0], 0, 1e-9);
    // The outline needs just the two edges of the slab, even at a width where a thick panorama
    // would use more layers.
    EXPECT_EQ(model.OffsetCurves3D()->GetNumberOfItems(), 2);
  }
  // The switch overrides the width: 3 mm is well above the limit, yet the band stays hidden.
  PanCurveModel off;
  off.slabWidth = 3;
  off.showBand = 0;
  off.UpdateCurveOutline(StraightCurve(5, 0, 1));
  EXPECT_FALSE(off.BandActor()->GetVisibility());
}

// The direction of a segment is taken in x and y only, so two points that differ just in height
// have no direction to offset along. Such a pair is left out: four points give three per side, six
// in all.
TEST(PanCurveModel, CoincidentPointsGiveNoBandPoints) {
  StudyScope study(0.5, 0.3);
  PanCurveModel model;
  model.slabWidth = 2;
  // Points 1 and 2 share x and y.
  model.UpdateCurveOutline(MakePoints({{0, 0, 0}, {1, 0, 0}, {1, 0, 5}, {2, 0, 0}}));
  EXPECT_EQ(model.BandPolyData()->GetNumberOfPoints(), 6);
  // Normalizing a direction of zero length would divide by zero and show up here as NaN.
  for (vtkIdType i = 0; i < 6; ++i) EXPECT_FALSE(std::isnan(model.BandPolyData()->GetPoint(i)[0]));
  // Fewer than two points: no band, nothing read past the curve.
  model.UpdateCurveOutline(MakePoints({{0, 0, 0}}));
  // The width of 2 is still above the limit of 1.0, so it is the point count alone that hides the
  // band here.
  EXPECT_FALSE(model.BandActor()->GetVisibility());
}

// --- panorama ---------------------------------------------------------------------------------

TEST(PanCurveModel, ThinFromTwicePixelSpacingThickAbove) {
  // The limit between thin and thick is 2 x 0.5 = 1.0. It belongs to the thin side, so a slab of
  // exactly 1.0 has a visible band but is still sampled as a single surface.
  StudyScope study(0.5, 0.3);
  auto volume = RampVolume<short>(21, 17, 12, 0, VTK_SHORT);
  for (double width : {1.0, 1.001}) {
    PanCurveModel model;
    SetStraightCurve(model, 9);
    model.slabWidth = width;
    model.GeneratePanImage(volume, 0);
    const bool thick = width > 1.0;
    // A thin panorama leaves the layer list empty; just above the limit there are two layers, one
    // on each edge of the slab.
    EXPECT_EQ(model.LayerImages()->GetNumberOfItems(), thick ? 2 : 0) << width;
    vtkNew<vtkImageData> probed;
    // The reference is the volume probed directly along the model's own curve and direction. A
    // thin panorama has to equal it pixel by pixel; a thick one only has to share its size.
    ProbeCurvedImage(volume, probed, model.WorldCurve(), model.viewDirection, model.viewOrigin);
    ASSERT_EQ(model.PanImage()->GetNumberOfPoints(), probed->GetNumberOfPoints());
    if (!thick) {
      for (vtkIdType k = 0; k < probed->GetNumberOfPoints(); ++k)
        ASSERT_EQ(model.PanImage()->GetPointData()->GetScalars()->GetTuple1(k),
                  probed->GetPointData()->GetScalars()->GetTuple1(k));
    }
    // The maximum image exists in both modes, so code that switches between the images can rely on
    // equal sizes.
    EXPECT_EQ(model.MaxImage()->GetNumberOfPoints(), model.PanImage()->GetNumberOfPoints());
    EXPECT_FALSE(model.GuideActor()->GetVisibility());
  }
  // Thin after thick on one model: the layer bar and layer adoption find no stale layers.
  PanCurveModel model;
  SetStraightCurve(model, 9);
  model.slabWidth = 1.001;
  model.GeneratePanImage(volume, 0);
  ASSERT_EQ(model.LayerImages()->GetNumberOfItems(), 2);
  model.slabWidth = 1.0;
  model.GeneratePanImage(volume, 0);
  // The second run has to empty the list that the thick run filled; otherwise two layers of the
  // former slab would still be offered.
  EXPECT_EQ(model.LayerImages()->GetNumberOfItems(), 0);
  // The offset curves go together with the layers made from them, in both their 3D and 2D form.
  EXPECT_EQ(model.OffsetCurves3D()->GetNumberOfItems(), 0);
  EXPECT_EQ(model.OffsetCurves2D()->GetNumberOfItems(), 0);
}

// Layers run from the right edge to the left in equal steps, with none on the curve itself. For
// 3.6 mm each half is 1.8 mm with four layers, so the step is 1.8 / 4 = 0.45, and distance 0 is
// left out. A 1.2 mm slab has only its two edges.
TEST(PanCurveModel, OffsetLayersAcrossTheSlab) {
  struct {
    double width;
    std::vector<double> distances;  ///< signed: A (right, -y) negative
  } cases[] = {
      {1.2, {-0.6, 0.6}},
      {3.6, {-1.8, -1.35, -0.9, -0.45, 0.45, 0.9, 1.35, 1.8}},
  };
  const double n[3] = {0, 0, 1};
  for (const auto& c : cases) {
    PanCurveModel model;
    // Four points 1 mm apart at height 2, so a lost or added height would show in the checks
    // below.
    auto curve = StraightCurve(4, 0, 1, 0, 2);
    model.BuildOffsetCurves(curve, c.width, n);
    ASSERT_EQ(model.OffsetCurves3D()->GetNumberOfItems(), static_cast<int>(c.distances.size()));
    ASSERT_EQ(model.OffsetCurves2D()->GetNumberOfItems(), static_cast<int>(c.distances.size()));
    for (size_t l = 0; l < c.distances.size(); ++l) {
      auto* layer3 = vtkPoints::SafeDownCast(model.OffsetCurves3D()->GetItemAsObject(l));
      auto* layer2 = vtkPoints::SafeDownCast(model.OffsetCurves2D()->GetItemAsObject(l));
      ASSERT_EQ(layer3->GetNumberOfPoints(), 4);
      for (int i = 0; i < 4; ++i) {
        // 3D: through the segment's midpoint (the last segment carried on); 2D: the point itself.
        EXPECT_NEAR(layer3->GetPoint(i)[0], i + 0.5, 1e-6);
        // The sign matters here: layer 0 has to be on the right, because the order of the layers
        // decides which weight each one gets.
        EXPECT_NEAR(layer3->GetPoint(i)[1], c.distances[l], 1e-6) << c.width << " layer " << l;
        EXPECT_NEAR(layer3->GetPoint(i)[2], 2, 1e-9);
        EXPECT_NEAR(layer2->GetPoint(i)[0], i, 1e-6);
        // In 2D only the distance from the curve is checked, not the side.
        EXPECT_NEAR(std::fabs(layer2->GetPoint(i)[1]), std::fabs(c.distances[l]), 1e-6);
        // The 2D curves are flat: the height of 2 is dropped.
        EXPECT_EQ(layer2->GetPoint(i)[2], 0);
      }
    }
  }
  PanCurveModel model;
  // One point has no segment and so no direction to offset along; even a width that otherwise
  // gives eight layers yields none.
  model.BuildOffsetCurves(StraightCurve(1, 0, 1), 3.6, n);
  EXPECT_EQ(model.OffsetCurves3D()->GetNumberOfItems(), 0);
}

TEST(PanCurveModel, LayerWeights) {
  // The weights need not add up to one. Two layers count fully and double the value, while the
  // eight add up to 20 / 16 = 1.25.
  const std::vector<float> two = LinearLayerWeights(2);
  EXPECT_EQ(two, (std::vector<float>{1, 1}));
  const std::vector<float> eight = LinearLayerWeights(8);
  const float expected[8] = {1, 2, 3, 4, 4, 3, 2, 1};
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(eight[i], expected[i] / 16) << i;
  // The sigmoid is halfway at -550, so the weight there is half of an even share among 48 layers.
  EXPECT_FLOAT_EQ(SigmoidLayerWeight(48, -550), 0.5f / 48);
  // Denser values weigh more: the weight rises with the sampled value, not with the layer's place
  // in the slab.
  EXPECT_LT(SigmoidLayerWeight(48, -1000), SigmoidLayerWeight(48, 1000));
}

/// Thick panorama with the linear weights: the pan pixel is the layer sum truncated after every
/// layer, the max pixel the largest layer value, and layers 0 and L - 1 sample the slab's edges.
TEST(PanCurveModel, ThickPanEqualsLayersCombined) {
  StudyScope study(0.5, 0.3);
  // Selects the linear weights that LinearLayerWeights returns, which the sums below are built
  // from.
  StudyScope::SetWeightedLayers(1);
  auto volume = RampVolume<short>(21, 17, 12, -300, VTK_SHORT);
  PanCurveModel model;
  SetStraightCurve(model, 9, 0.2);
  model.slabWidth = 3.6;
  model.GeneratePanImage(volume, 0);
  const int layers = model.LayerImages()->GetNumberOfItems();
  // The weights and the edge layers 0 and 7 used below are fixed for eight layers, so any other
  // count ends the test here.
  ASSERT_EQ(layers, 8);
  const std::vector<float> weights = LinearLayerWeights(8);
  std::vector<vtkImageData*> images;
  for (int l = 0; l < layers; ++l)
    images.push_back(vtkImageData::SafeDownCast(model.LayerImages()->GetItemAsObject(l)));
  const vtkIdType pixels = model.PanImage()->GetNumberOfPoints();
  ASSERT_GT(pixels, 0);
  for (vtkIdType k = 0; k < pixels; ++k) {
    int sum = 0;
    // Starts below anything a short can hold, so the first layer always replaces it.
    double largest = -1e9;
    for (int l = 0; l < layers; ++l) {
      const double v = images[l]->GetPointData()->GetScalars()->GetTuple1(k);
      // The fraction is cut after every layer, not once at the end, and the arithmetic is in
      // float. With 100 in all eight layers the sum goes 6, 18, 36, 61, 86, 104, 116, 122, whereas
      // cutting once would give 125. Changing the order of the layers or the type can change
      // pixels.
      sum =
          static_cast<int>(static_cast<float>(v) * weights[l] + (l ? static_cast<float>(sum) : 0));
      largest = std::max(largest, v);
    }
    ASSERT_EQ(model.PanImage()->GetPointData()->GetScalars()->GetTuple1(k), sum) << k;
    // The maximum is taken from the sampled values before weighting.
    ASSERT_EQ(model.MaxImage()->GetPointData()->GetScalars()->GetTuple1(k), largest) << k;
  }
  // Layer 0 lies 1.8 mm to the right (-y) of the curve, sampled at the segments' midpoints.
  const CurvedImageFrame frame =
      ComputeCurvedImageFrame(volume, model.viewDirection, model.viewOrigin);
  // Counts the points really checked, as ambiguous ones are skipped below.
  int compared = 0;
  for (int edge : {0, 7}) {
    const double y = edge == 0 ? -1.8 : 1.8;
    const vtkIdType m = model.WorldCurve()->GetNumberOfPoints();
    for (vtkIdType i = 0; i < m; ++i)
      for (int j = 0; j < frame.rows; ++j) {
        // The segment's midpoint; the last segment is carried on past the end.
        const double half =
            (model.WorldCurve()->GetPoint(1)[0] - model.WorldCurve()->GetPoint(0)[0]) / 2;
        // The curve points are 0.5 mm apart, so the sample is taken 0.25 mm further along x than
        // the curve point, at the edge's y and the curve's height of 0.2.
        const double c[3] = {model.WorldCurve()->GetPoint(i)[0] + half, y, 0.2};
        double x[3];
        // Column i fixes the place on the curve. The frame's shift leads from there to row 0, and
        // each row adds one step along the viewing direction.
        for (int k = 0; k < 3; ++k) x[k] = c[k] - frame.shift[k] + j * frame.step[k];
        const Expected e = ExpectNearest(volume, x);
        if (e.ambiguous) continue;
        ++compared;
        // A sample outside the volume gets the border value -1024, not zero.
        EXPECT_EQ(images[edge]->GetScalarComponentAsDouble(i, j, 0, 0), e.inside ? e.value : -1024);
      }
  }
  // Without this the test would pass even if nearly every point had been skipped.
  EXPECT_GT(compared, 100);
}

TEST(PanCurveModel, WeightedSumsAreClamped) {
  StudyScope study(0.5, 0.3);
  StudyScope::SetWeightedLayers(1);
  // Two layers of weight 1 double the value: 20000 + ... would wrap past 32767.
  auto volume = RampVolume<short>(21, 17, 12, 20000, VTK_SHORT);
  PanCurveModel model;
  SetStraightCurve(model, 9);
  model.slabWidth = 1.2;
  model.GeneratePanImage(volume, 0);
  ASSERT_EQ(model.LayerImages()->GetNumberOfItems(), 2);
  double range[2];
  model.PanImage()->GetScalarRange(range);
  // 20000 counted twice is 40000, which is held at 32767. Wrapped to 16 bits it would become
  // -25536, which the lower bound on the next line catches.
  EXPECT_EQ(range[1], 32767);
  EXPECT_GE(range[0], -2048);  // the -1024 border twice, never a wrapped value
}

TEST(PanCurveModel, CurveSurfaceSpansTheVolume) {
  StudyScope study(0.5, 0.3);
  auto volume = RampVolume<short>(21, 17, 12, 0, VTK_SHORT);
  PanCurveModel model;
  SetStraightCurve(model, 9, 0.6);
  // The surface does not depend on the slab: it is built for a thin panorama as well.
  model.slabWidth = 0;
  // The second argument is 1 here, unlike in the other tests, and the surface actor is expected to
  // be visible afterwards.
  model.GeneratePanImage(volume, 1);
  vtkLinearExtrusionFilter* extrusion = model.CurveSurfaceExtrusion();
  // A VTK filter computes its output on demand, so it has to be updated before the bounds are
  // read.
  extrusion->Update();
  double bounds[6];
  vtkPolyData::SafeDownCast(extrusion->GetOutputDataObject(0))->GetBounds(bounds);
  // From the bottom (-H'/2 sz below the plane through the origin), H' sy long.
  EXPECT_NEAR(bounds[4], -6 * 0.3, 1e-6);
  // The surface runs from -1.8 to -1.8 + 4.8 = 3.0. The curve's height of 0.6 does not enter,
  // because the range is laid out from the plane through the origin.
  EXPECT_NEAR(bounds[5], -6 * 0.3 + 12 * 0.4, 1e-6);
  EXPECT_TRUE(model.CurveSurfaceActor()->GetVisibility());
}

// --- cross-sections ---------------------------------------------------------------------------

TEST(PanCurveModel, CrossSectionScroll) {
  // A spacing of 1.0 makes the number of resampled points equal to the number asked for in the
  // table.
  StudyScope study(1.0, 0.3);
  // Sections stand at points 0, spacing, 2 x spacing and so on up to the last point, which counts
  // too: 57 points at 28 give 0, 28 and 56. The pane shows as many as it has cells, and the scroll
  // maximum is what is left over. With 200 points there are 8 sections, so 5 are shown, the
  // maximum is 3 and a position of 7 is pulled back to 3. A spacing of 0 or less counts as 1.
  struct {
    int points, spacing, cells, startPosition;
    int shown, maximum, position;
  } cases[] = {
      {60, 28, 5, 0, 3, 0, 0},    {60, 28, 5, 2, 3, 0, 0}, {200, 28, 5, 1, 5, 3, 1},
      {200, 28, 5, 7, 5, 3, 3},   {57, 28, 5, 0, 3, 0, 0}, {60, 0, 5, 0, 5, 55, 0},
      {60, -3, 100, 0, 60, 0, 0},
  };
  for (const auto& c : cases) {
    PanCurveModel model;
    SetStraightCurve(model, c.points);
    ASSERT_EQ(model.WorldCurve()->GetNumberOfPoints(), c.points);
    model.crossSectionSpacing = c.spacing;
    FakePane pane;
    pane.cells = c.cells;
    // A position left over from a longer curve may lie beyond the new range and has to be brought
    // back into it.
    pane.position = c.startPosition;
    EXPECT_EQ(model.UpdateCrossSectionScroll(&pane), c.shown) << c.points << "/" << c.spacing;
    EXPECT_EQ(pane.minimum, 0);
    EXPECT_EQ(pane.maximum, c.maximum);
    EXPECT_EQ(pane.position, c.position);
    EXPECT_EQ(model.crossSectionSpacing, c.spacing);  // used as 1, left as it was
    // The other form fills the outputs only.
    FakePane untouched;
    untouched.cells = c.cells;
    int lo = -1, hi = -1;
    EXPECT_EQ(model.UpdateCrossSectionScroll(&untouched, &lo, &hi), c.shown);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, c.maximum);
    // The range went to the pointers, so the pane's own scroll bar still has its initial -1.
    EXPECT_EQ(untouched.maximum, -1);
  }
  PanCurveModel empty;
  FakePane pane;
  // Neither a model without a curve nor a null pane is an error; both simply show no sections.
  EXPECT_EQ(empty.UpdateCrossSectionScroll(&pane), 0);
  EXPECT_EQ(empty.UpdateCrossSectionScroll(nullptr), 0);
}

/// Compares a cross-section image with samples taken here at the section's own points.
void CheckSection(vtkImageData* volume, vtkImageData* image, const double a[3], const double b[3],
                  const double n[3], double length, double step, bool nearest) {
  double p1[3], p2[3], m[3];
  for (int k = 0; k < 3; ++k) m[k] = (a[k] + b[k]) / 2;
  // The section line crosses the curve at the segment's midpoint and reaches half the length to
  // each side.
  PerpendicularSegment(a, b, p1, p2, n, length / 2);
  const double d = Length(p1, p2);
  // The column count is rounded, not cut: 6 mm gives 20 columns at 0.3 and 5 at 1.2, and a
  // quotient a hair below 20 must not lose a column.
  const int columns = static_cast<int>(d / step + 0.5);
  ASSERT_EQ(image->GetDimensions()[0], columns);
  // The rows are laid out from the segment's midpoint, along the same direction that was used for
  // the section line.
  const CurvedImageFrame frame = ComputeCurvedImageFrame(volume, n, m);
  ASSERT_EQ(image->GetDimensions()[1], frame.rows);
  int compared = 0;
  for (int i = 0; i < columns; ++i)
    for (int j = 0; j < frame.rows; ++j) {
      double x[3];
      // Column i lies i + 1 steps from p1, so p1 itself is never sampled. This is the same rule
      // that SampleLinePoints follows.
      for (int k = 0; k < 3; ++k)
        x[k] = p1[k] + (i + 1) * step * (p2[k] - p1[k]) / d - frame.shift[k] + j * frame.step[k];
      const Expected e = nearest ? ExpectNearest(volume, x) : ExpectTrilinear(volume, x);
      if (e.ambiguous) continue;
      ++compared;
      // The value outside the volume depends on the interpolation: -1024 for nearest neighbour, 0
      // for trilinear.
      const double outside = nearest ? -1024 : 0;
      EXPECT_EQ(image->GetScalarComponentAsDouble(i, j, 0, 0), e.inside ? e.value : outside)
          << i << "," << j;
    }
  // More than half of the pixels have to be compared, so skipped ambiguous points cannot empty the
  // test.
  EXPECT_GT(compared, columns * frame.rows / 2);
}

TEST(PanCurveModel, CrossSectionImagesEqualReference) {
  StudyScope study(0.5, 0.3);
  auto volume = RampVolume<short>(21, 17, 12, 0, VTK_SHORT);
  // Tilted away from z, so that rows and section lines no longer run along the volume's axes.
  double oblique[3] = {0.2, 0.1, 0.97};
  vtkMath::Normalize(oblique);
  for (const double* n :
       {static_cast<const double*>(nullptr), static_cast<const double*>(oblique)}) {
    PanCurveModel model;
    SetStraightCurve(model, 17);
    // This has to follow SetCurve, which sets the viewing direction itself. A null entry keeps the
    // direction SetCurve chose.
    if (n) AssignPoint(n, model.viewDirection);
    model.crossSectionSpacing = 5;
    model.crossSectionLength = 6;
    FakePane pane;
    pane.cells = 3;
    // Has to run before UpdateCrossSections. The 8 mm curve has 17 points, so at a spacing of 5
    // there are four sections, of which three fit the cells.
    ASSERT_EQ(model.UpdateCrossSectionScroll(&pane), 3);
    for (int nearest : {0, 1}) {
      // The 1 is the first section shown, so the images belong to sections 1, 2 and 3.
      model.UpdateCrossSections(volume, 1, nearest);
      ASSERT_EQ(model.CrossSectionImages()->GetNumberOfItems(), 3);
      for (int i = 0; i < 3; ++i) {
        // Gives points 5, 10 and 15. The segment of the last one ends at point 16, the end of the
        // curve, so at + 1 stays in range.
        const int at = (1 + i) * 5;
        double a[3], b[3];
        model.WorldCurve()->GetPoint(at, a);
        model.WorldCurve()->GetPoint(at + 1, b);
        CheckSection(volume,
                     vtkImageData::SafeDownCast(model.CrossSectionImages()->GetItemAsObject(i)), a,
                     b, model.viewDirection, 6, nearest ? 4 * 0.3 : 0.3, nearest == 1);
      }
    }
  }
}

TEST(PanCurveModel, LastSectionOnTheLastPointTakesTheLastSegment) {
  StudyScope study(1.0, 0.3);
  auto volume = RampVolume<short>(21, 17, 12, 0, VTK_SHORT);
  // 15 points, spacing 7: sections at 0, 7 and 14 (the last point).
  PanCurveModel shortCurve, longCurve;
  SetStraightCurve(shortCurve, 15);
  // 15 mm at a spacing of 1.0 gives 16 points. Point 14 then has a real successor, so its section
  // uses an ordinary segment and serves as the reference for the short curve.
  longCurve.SetCurve(MakePoints({{-7, 0}, {8, 0}}), nullptr);  // the same points and one more
  for (PanCurveModel* model : {&shortCurve, &longCurve}) {
    model->crossSectionSpacing = 7;
    model->crossSectionLength = 4;
    FakePane pane;
    // The extra point adds no section: 0, 7 and 14 still are the only ones, so the third image
    // stands for point 14 in both models.
    ASSERT_EQ(model->UpdateCrossSectionScroll(&pane), 3);
    model->UpdateCrossSections(volume, 0, 0);
    ASSERT_EQ(model->CrossSectionImages()->GetNumberOfItems(), 3);
  }
  auto* last = vtkImageData::SafeDownCast(shortCurve.CrossSectionImages()->GetItemAsObject(2));
  auto* reference = vtkImageData::SafeDownCast(longCurve.CrossSectionImages()->GetItemAsObject(2));
  ASSERT_EQ(last->GetNumberOfPoints(), reference->GetNumberOfPoints());
  // An empty image would make the comparison loop pass without checking a pixel.
  ASSERT_GT(last->GetNumberOfPoints(), 0);
  for (vtkIdType k = 0; k < last->GetNumberOfPoints(); ++k)
    ASSERT_EQ(last->GetPointData()->GetScalars()->GetTuple1(k),
              reference->GetPointData()->GetScalars()->GetTuple1(k));
}

TEST(PanCurveModel, CrossSectionMarkers) {
  StudyScope study(1.0, 0.3);
  PanCurveModel model;
  // Sections stand at points 0 to 252 in steps of 28.
  SetStraightCurve(model, 260);  // 10 sections
  model.crossSectionLength = 50;
  constexpr int kShown = 6;
  std::vector<vtkSmartPointer<vtkActor>> lines, ticks;
  std::vector<vtkSmartPointer<vtkTextActor>> labels, tickLabels;
  // The model sets up actors that are already in its collections, so they have to be added before
  // the markers are built.
  for (int i = 0; i < kShown; ++i) {
    lines.push_back(vtkSmartPointer<vtkActor>::New());
    ticks.push_back(vtkSmartPointer<vtkActor>::New());
    model.MarkerLines()->AddItem(lines.back());
    model.PanTicks()->AddItem(ticks.back());
  }
  // Two labels are enough for six markers, since only every fifth one shown is labelled: the first
  // and the sixth.
  for (int i = 0; i < 2; ++i) {
    labels.push_back(vtkSmartPointer<vtkTextActor>::New());
    tickLabels.push_back(vtkSmartPointer<vtkTextActor>::New());
    model.MarkerLabels()->AddItem(labels.back());
    model.PanTickLabels()->AddItem(tickLabels.back());
  }
  // Shows six sections starting at number 3, that is sections 3 to 8.
  model.BuildCrossSectionMarkers(model.ResampledCurve(), kShown, 3);

  // Finds the line behind an actor through its mapper. An actor without a mapper was never set up
  // and gives null, which the callers assert on.
  auto lineOf = [](vtkActor* actor) -> vtkLineSource* {
    if (!actor->GetMapper()) return nullptr;
    auto* source = vtkLineSource::SafeDownCast(actor->GetMapper()->GetInputAlgorithm());
    EXPECT_NE(source, nullptr);
    return source;
  };
  const double e = 1, n = 260;
  for (int i = 0; i < kShown; ++i) {
    vtkLineSource* line = lineOf(lines[i]);
    ASSERT_NE(line, nullptr);
    // Every fifth marker is 20 mm longer. What counts is the place among the markers shown, not
    // the section number, so section 3 is long here and section 5 is not.
    EXPECT_NEAR(Length(line->GetPoint1(), line->GetPoint2()), i % 5 == 0 ? 70 : 50, 1e-9) << i;
    EXPECT_DOUBLE_EQ(lines[i]->GetProperty()->GetOpacity(), 0.3);
    vtkLineSource* tick = lineOf(ticks[i]);
    ASSERT_NE(tick, nullptr);
    // Section numbers turn into panorama positions centred on the curve: the first tick is at 3 x
    // 28 - 130 = -46, the sixth at 8 x 28 - 130 = 94.
    const double x = e * (3 + i) * 28 - e * n / 2;
    EXPECT_NEAR(tick->GetPoint1()[0], x, 1e-9);
    // The long ticks belong to the same sections as the long marker lines.
    EXPECT_EQ(tick->GetPoint1()[1], i % 5 == 0 ? 40 : 20);
    EXPECT_EQ(tick->GetPoint2()[1], i % 5 == 0 ? -40 : -20);
  }
  // Labelled: the first and the sixth shown, sections 3 and 8.
  EXPECT_STREQ(labels[0]->GetInput(), "B:3");
  EXPECT_STREQ(labels[1]->GetInput(), "B:8");
  EXPECT_STREQ(tickLabels[0]->GetInput(), "3");
  EXPECT_STREQ(tickLabels[1]->GetInput(), "8");
  double color[3];
  labels[1]->GetTextProperty()->GetColor(color);
  EXPECT_EQ(color[0], 1);
  EXPECT_EQ(color[1], 0);
  EXPECT_EQ(color[2], 1);
  // The number sits at the lower end of its long tick, at that tick's x of 94.
  EXPECT_DOUBLE_EQ(tickLabels[1]->GetPositionCoordinate()->GetValue()[1], -40);
  EXPECT_DOUBLE_EQ(tickLabels[1]->GetPositionCoordinate()->GetValue()[0], 8 * 28 - 130.0);
  // The base-view label sits at the end P2 of the marker line.
  vtkLineSource* sixth = lineOf(lines[5]);
  ASSERT_NE(sixth, nullptr);
  EXPECT_NEAR(labels[1]->GetPositionCoordinate()->GetValue()[1], sixth->GetPoint2()[1], 1e-9);
}

// --- project archive --------------------------------------------------------------------------

class PanCurveArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, so a machine without the program reports
    // a skip and not a failure.
    if (SevenZipArchiver::FindProgram({}).empty()) GTEST_SKIP() << "7-Zip (7zz) not installed";
  }
  /// Packs the given members (name, bytes or polydata) into the data set's archive.
  void PackArchive(const std::vector<std::pair<std::string, std::string>>& records, int nodes) {
    ScratchFolder work("tolvane-pan-members");
    std::vector<std::string> args = {"a", "archive.7z"};
    for (const auto& [name, bytes] : records) {
      std::ofstream(work.Path() / name, std::ios::binary) << bytes;
      args.push_back(name);
    }
    // Node files are numbered from 0, one per curve. Passing a different number here than there
    // are records produces an incomplete archive on purpose.
    for (int i = 0; i < nodes; ++i) {
      const std::string name = "PanLineNode" + std::to_string(i) + ".orvek";
      // The assertions return from the function on failure, which is why this helper has to return
      // void.
      ASSERT_TRUE(WritePolyDataFile(work.Path() / name, MakePolyline(3, i)));
      args.push_back(name);
    }
    ASSERT_TRUE(RunSevenZip(args, work.Path()));
    // The folder has to exist before the copy, as copy_file does not create it. Overwriting lets
    // one test pack several archives in turn.
    fs::create_directories(box.place.Folder());
    fs::copy_file(work.Path() / "archive.7z", box.place.ArchivePath(),
                  fs::copy_options::overwrite_existing);
  }
  SolutionLoadResult Load(PanCurveModel& model) {
    SolutionSinks sinks;
    // Only the curve model is connected, so a load in these tests fills nothing else.
    sinks.pans = &model;
    return SolutionLoader(box.place, {}, ui).Load(sinks, 0);
  }
  ArchiveSandbox box;
  RecordingUi ui;
};

TEST_F(PanCurveArchive, DefaultAndProjectCurvesRoundTrip) {
  PanCurveModel saved;
  for (int i = 0; i < 5; ++i) {
    PanNode* node = saved.AddPan();
    node->record.CrossSectionLength = 40 + i;
    node->record.Remark = i < 2 ? u"default" : u"own";
    // Point counts of 3 to 7 differ from curve to curve, so a mix-up in their order would be
    // noticed after loading.
    node->nodes->DeepCopy(MakePolyline(3 + i, i));
    node->matrix->SetElement(0, 3, 10.0 * i);  // the record's matrix comes from this object
  }
  // Both counts are set before saving: the first two curves are defaults and the other three
  // belong to the project.
  saved.defaultPanCount = 2;
  saved.totalPanCount = 5;
  SolutionSources sources;
  sources.pans = &saved;
  ASSERT_EQ(SolutionSaver(box.place, {}, ui).Save(sources), SolutionSaveResult::Saved);

  PanCurveModel loaded;
  for (int load = 0; load < 2; ++load) {  // a second load starts empty again
    Load(loaded);
    EXPECT_EQ(loaded.defaultPanCount, 2);
    EXPECT_EQ(loaded.totalPanCount, 5);
    // After loading, the last curve is the current one.
    EXPECT_EQ(loaded.currentIndex, 4);
    ASSERT_EQ(loaded.ListLength(), 5);
    for (int i = 0; i < 5; ++i) {
      PanNode* node = loaded.GetPan(i);
      EXPECT_EQ(node->record.CrossSectionLength, 40 + i);
      EXPECT_EQ(node->matrix->GetElement(0, 3), 10.0 * i);
      // The matrix is stored row by row, so entry 3 is row 0, column 3, the x shift that was set
      // before saving.
      EXPECT_EQ(loaded.PanRecord(i).PlaneMatrix[3], 10.0 * i);
      EXPECT_EQ(node->nodes->GetNumberOfPoints(), 3 + i);
      EXPECT_EQ(node->record.Remark, i < 2 ? u"default" : u"own");
    }
  }
  EXPECT_TRUE(ui.messages.empty());
}

// The record form follows from the file size alone. The expected counts imply 680 bytes for a full
// record and 168 for a legacy one. The last case fits both, since 14280 = 21 x 680 = 85 x 168, and
// has to be read as 21 full records.
TEST_F(PanCurveArchive, RecordFileSizes) {
  struct {
    size_t bytes;
    int nodes;
    int curves;
    bool legacy;
  } cases[] = {{1360, 2, 2, false}, {336, 2, 2, true}, {14280, 21, 21, false}};
  for (const auto& c : cases) {
    std::string bytes(c.bytes, '\0');
    // Lengths of 7 in every record of the form the size implies.
    const size_t record = c.legacy ? SPanLineData::kLegacySize : SPanLineData::kSize;
    // The section length starts 4 bytes into a record. Setting its lowest byte gives 7 in
    // little-endian order, with the other bytes left at zero.
    for (size_t at = 0; at + record <= c.bytes; at += record) bytes[at + 4] = 7;
    PackArchive({{"PanData.data", bytes}}, c.nodes);
    PanCurveModel model;
    model.AddPan();  // left from the previous data set
    model.totalPanCount = 1;
    Load(model);
    // The curve left from before must not be counted: the load replaces the list instead of adding
    // to it.
    EXPECT_EQ(model.totalPanCount, c.curves) << c.bytes;
    EXPECT_EQ(model.defaultPanCount, 0);
    EXPECT_EQ(model.currentIndex, c.curves - 1);
    ASSERT_EQ(model.ListLength(), c.curves);
    EXPECT_EQ(model.GetPan(0)->record.CrossSectionLength, 7);
    // The short form carries no remark, so it has to come out empty.
    if (c.legacy) EXPECT_TRUE(model.GetPan(1)->record.Remark.empty());
  }
}

TEST_F(PanCurveArchive, MissingNodeFileDropsTheProjectCurves) {
  // Three complete records, so the records themselves give no reason for the load to fail.
  std::string bytes(3 * SPanLineData::kSize, '\0');
  PackArchive({{"PanData.data", bytes}}, 2);  // the third node file is missing
  PanCurveModel model;
  Load(model);
  // It is all or nothing: the two curves whose node files are present are dropped as well, and no
  // curve stays current.
  EXPECT_EQ(model.totalPanCount, 0);
  EXPECT_EQ(model.ListLength(), 0);
  EXPECT_EQ(model.currentIndex, -1);
  // The user is told once for the whole load, not once per curve.
  EXPECT_EQ(ui.Count(L"ID_MSG_LOAD_SOLUTION_FAIL"), 1);
}

}  // namespace
