// Both curved-image samplers against samplers written here from the rules, and the probe
// against vtkProbeFilter, on a ramp volume v = x + 10 y + 100 z.
#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkProbeFilter.h>

#include <cmath>
#include <string>
#include <vector>

#include "PanTestTools.h"
#include "panorama/CurvedImageSampler.h"
#include "panorama/PanGeometry.h"

namespace {

/// A curve that starts outside the volume, crosses it and leaves it: 23 points.
vtkSmartPointer<vtkPoints> CrossingCurve(double z) {
  auto curve = vtkSmartPointer<vtkPoints>::New();
  for (int i = 0; i < 23; ++i) {
    // x runs from -6.3 to -6.3 + 22 * 0.55 = 5.8, beyond the faces at -4.75 and 4.75 of the 20
    // voxel wide ramp volume, so both ends of the curve fall outside.
    const double x = -6.3 + 0.55 * i;
    curve->InsertNextPoint(x, 0.7 - 0.04 * x * x, z);
  }
  return curve;
}

/// The sample point of column i, row j, computed from the definitions.
void SamplePoint(vtkImageData* volume, vtkPoints* curve, const double n[3], const double p[3],
                 int i, int j, double x[3]) {
  int dim[3];
  double sp[3];
  volume->GetDimensions(dim);
  volume->GetSpacing(sp);
  // The row count weights the volume's dimensions with the direction and is cut to a whole number.
  // For the 20 x 16 x 12 volume the axial direction gives 12, the oblique one 6.02 + 3.21 + 11.19
  // = 20.4, so 20.
  const int h = static_cast<int>(std::fabs(n[0]) * dim[0] + std::fabs(n[1]) * dim[1] +
                                 std::fabs(n[2]) * dim[2]);
  double c[3];
  curve->GetPoint(i, c);
  for (int k = 0; k < 3; ++k) {
    const double s = n[k] * sp[k];
    // t takes away the part of p along n and half the image height, so row h / 2 lies at the curve
    // point less that part of p. In the axial check row 0 is at z = 0.37 - 0.45 - 6 * 0.3 = -1.88,
    // below the volume's lowest slice at -1.65.
    const double t = vtkMath::Dot(p, n) * n[k] + h / 2.0 * s;
    x[k] = c[k] - t + j * s;
  }
}

struct Direction {
  const char* name;
  double n[3];
};

std::vector<Direction> Directions() {
  double oblique[3] = {0.3, -0.2, 0.93};
  // SamplePoint treats Dot(p, n) * n as the projection of p on n, which holds only for a direction
  // of length 1.
  vtkMath::Normalize(oblique);
  NormalizeDirectionSign(oblique);
  return {{"axial", {0, 0, 1}}, {"oblique", {oblique[0], oblique[1], oblique[2]}}};
}

template <typename T>
void CheckAgainstReference(int type, bool nearest) {
  auto volume = RampVolume<T>(20, 16, 12, 0, type);
  const double p[3] = {0.2, -0.1, 0.45};
  // Just the nearest sampler on signed voxels marks points outside with -1024; unsigned voxels
  // cannot hold it and get 0, and the probe writes 0 for both types.
  const double outside = nearest && type == VTK_SHORT ? -1024 : 0;
  for (const Direction& d : Directions()) {
    auto curve = CrossingCurve(0.37);
    vtkNew<vtkImageData> image;
    // On success a sampler returns the very image it was given, so comparing pointers checks
    // success too.
    ASSERT_EQ(nearest ? SampleCurvedImage(volume, image, curve, d.n, p, 0)
                      : ProbeCurvedImage(volume, image, curve, d.n, p),
              image.Get());
    const int* dim = image->GetDimensions();
    // Repeats the row count of SamplePoint with the dimensions given to RampVolume above; the
    // numbers have to change together.
    const int h =
        static_cast<int>(std::fabs(d.n[0]) * 20 + std::fabs(d.n[1]) * 16 + std::fabs(d.n[2]) * 12);
    ASSERT_EQ(dim[0], 23);
    ASSERT_EQ(dim[1], h) << d.name;
    ASSERT_EQ(image->GetScalarType(), type);
    int inside = 0, out = 0, compared = 0;
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < 23; ++i) {
        double x[3];
        SamplePoint(volume, curve, d.n, p, i, j, x);
        const Expected e = nearest ? ExpectNearest(volume, x) : ExpectTrilinear(volume, x);
        const double got = image->GetScalarComponentAsDouble(i, j, 0, 0);
        if (!e.inside) {
          ++out;
          EXPECT_EQ(got, outside) << d.name << " " << i << "," << j;
          continue;
        }
        ++inside;
        // Near a cell face or a half, the last bits of the arithmetic decide which value comes
        // out, so either would be right and the sample is not compared.
        if (e.ambiguous) continue;
        ++compared;
        EXPECT_EQ(got, e.value) << d.name << " column " << i << " row " << j;
      }
    // These lower bounds keep the test from passing on nothing: the curve must give samples on
    // both sides of the faces, and more than half of the inner ones must really be compared.
    EXPECT_GT(inside, 50) << d.name;
    EXPECT_GT(out, 50) << d.name;
    EXPECT_GT(compared, inside / 2) << d.name;
  }
}

TEST(CurvedImageSampler, NearestEqualsReference) {
  CheckAgainstReference<short>(VTK_SHORT, true);
  CheckAgainstReference<unsigned short>(VTK_UNSIGNED_SHORT, true);
}

TEST(CurvedImageSampler, ProbeEqualsReference) {
  CheckAgainstReference<short>(VTK_SHORT, false);
  CheckAgainstReference<unsigned short>(VTK_UNSIGNED_SHORT, false);
}

TEST(CurvedImageSampler, ProbeEqualsVtkProbeFilter) {
  // Negative values too, for the rounding away from zero.
  auto volume = RampVolume<short>(20, 16, 12, -700, VTK_SHORT);
  const double p[3] = {0, 0, 0.15};
  const double* bounds = volume->GetBounds();
  for (const Direction& d : Directions()) {
    auto curve = CrossingCurve(-0.2);
    vtkNew<vtkImageData> image;
    ASSERT_TRUE(ProbeCurvedImage(volume, image, curve, d.n, p));
    const int w = image->GetDimensions()[0], h = image->GetDimensions()[1];
    vtkNew<vtkPoints> points;
    // Rows are the outer loop, so point k belongs to column k % w and row k / w, which the
    // comparison below relies on.
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        double x[3];
        SamplePoint(volume, curve, d.n, p, i, j, x);
        points->InsertNextPoint(x);
      }
    vtkNew<vtkCellArray> cells;
    cells->InsertNextCell(points->GetNumberOfPoints());
    for (vtkIdType k = 0; k < points->GetNumberOfPoints(); ++k) cells->InsertCellPoint(k);
    vtkNew<vtkPolyData> input;
    input->SetPoints(points);
    input->SetVerts(cells);
    vtkNew<vtkProbeFilter> probe;
    probe->SetInputData(input);
    probe->SetSourceData(volume);
    probe->Update();
    vtkDataArray* reference = probe->GetOutput()->GetPointData()->GetScalars();
    ASSERT_NE(reference, nullptr);
    int compared = 0;
    for (vtkIdType k = 0; k < points->GetNumberOfPoints(); ++k) {
      // vtkProbeFilter snaps points within its tolerance outside the faces; skip that skin.
      const double* x = points->GetPoint(k);
      bool nearFace = false;
      for (int a = 0; a < 3; ++a)
        nearFace = nearFace || std::fabs(x[a] - bounds[2 * a]) < 0.01 ||
                   std::fabs(x[a] - bounds[2 * a + 1]) < 0.01;
      if (nearFace) continue;
      // The reference sampler serves here only to find values close to a half, which the two may
      // round differently. Points well outside are still compared, and both sides give 0 there.
      const Expected e = ExpectTrilinear(volume, x);
      if (e.ambiguous) continue;
      ++compared;
      EXPECT_EQ(image->GetScalarComponentAsDouble(k % w, k / w, 0, 0), reference->GetTuple1(k))
          << d.name << " point " << k;
    }
    EXPECT_GT(compared, w * h / 2);
  }
}

TEST(CurvedImageSampler, SpacingOfBothImages) {
  auto volume = RampVolume<short>(20, 16, 12, 0, VTK_SHORT);
  auto curve = StraightCurve(11, -2.5, 0.5);
  const double n[3] = {0, 0, 1}, p[3] = {0, 0, 0};
  vtkNew<vtkImageData> nearest, probed, fixed;
  SampleCurvedImage(volume, nearest, curve, n, p, 0);
  // A last argument of 0 asks for the curve's mean column step; any other value tried here, 0.7,
  // is taken over as the spacing.
  SampleCurvedImage(volume, fixed, curve, n, p, 0.7);
  ProbeCurvedImage(volume, probed, curve, n, p);
  // The mean column step and the row step, the same for both samplers.
  EXPECT_DOUBLE_EQ(nearest->GetSpacing()[0], 0.5);
  // The row step passes through a float, and 0.3 as a float differs from the double by more than
  // EXPECT_DOUBLE_EQ allows, hence the cast. The step 0.5 is exact in both types and needs none.
  EXPECT_DOUBLE_EQ(nearest->GetSpacing()[1], static_cast<float>(0.3));
  EXPECT_DOUBLE_EQ(fixed->GetSpacing()[0], static_cast<float>(0.7));
  EXPECT_DOUBLE_EQ(probed->GetSpacing()[0], 0.5);
  EXPECT_DOUBLE_EQ(probed->GetSpacing()[1], static_cast<float>(0.3));
  EXPECT_EQ(nearest->GetOrigin()[0], 0);
}

TEST(CurvedImageSampler, FourHundredSlicesGiveFourHundredRows) {
  auto volume = RampVolume<short>(4, 4, 400, 0, VTK_SHORT);
  auto curve = StraightCurve(3, -0.5, 0.5);
  const double n[3] = {0, 0, 1}, p[3] = {0, 0, 0};
  vtkNew<vtkImageData> image;
  SampleCurvedImage(volume, image, curve, n, p, 0);
  EXPECT_EQ(image->GetDimensions()[1], 400);
  // Rows climb from the bottom: the centred volume puts row j at slice index j - 0.5, so row 0
  // lies half a voxel below the volume.
  EXPECT_EQ(image->GetScalarComponentAsDouble(1, 0, 0, 0), -1024);
  EXPECT_EQ(image->GetScalarComponentAsDouble(1, 1, 0, 0),
            volume->GetScalarComponentAsDouble(1, 1, 0, 0));
  // Row 399 is at slice index 398.5, whose lower neighbour is 398. The expected value is read back
  // from the volume because the ramp's 1 + 10 + 39800 = 39811 does not fit in a short.
  EXPECT_EQ(image->GetScalarComponentAsDouble(1, 399, 0, 0),
            volume->GetScalarComponentAsDouble(1, 1, 398, 0));
}

TEST(CurvedImageSampler, MissingArgumentsAndShortCurves) {
  auto volume = RampVolume<short>(4, 4, 4, 0, VTK_SHORT);
  auto curve = StraightCurve(3, 0, 0.5);
  const double n[3] = {0, 0, 1}, p[3] = {0, 0, 0};
  vtkNew<vtkImageData> image;
  EXPECT_EQ(SampleCurvedImage(nullptr, image, curve, n, p, 0), nullptr);
  EXPECT_EQ(SampleCurvedImage(volume, nullptr, curve, n, p, 0), nullptr);
  EXPECT_EQ(SampleCurvedImage(volume, image, nullptr, n, p, 0), nullptr);
  EXPECT_EQ(ProbeCurvedImage(volume, image, curve, nullptr, p), nullptr);
  EXPECT_EQ(ProbeCurvedImage(volume, image, curve, n, nullptr), nullptr);
  auto floats = vtkSmartPointer<vtkImageData>::New();
  floats->SetDimensions(4, 4, 4);
  floats->AllocateScalars(VTK_FLOAT, 1);
  EXPECT_EQ(ProbeCurvedImage(floats, image, curve, n, p), nullptr);
  // A curve with fewer than two points is not an error: the call returns the image, emptied, where
  // a missing argument returns nullptr. Callers must therefore check the size as well.
  for (int count : {0, 1}) {
    auto few = StraightCurve(count, 0, 1);
    ASSERT_EQ(SampleCurvedImage(volume, image, few, n, p, 0), image.Get());
    EXPECT_EQ(image->GetNumberOfPoints(), 0);
    ASSERT_EQ(ProbeCurvedImage(volume, image, few, n, p), image.Get());
    EXPECT_EQ(image->GetNumberOfPoints(), 0);
  }
}

}  // namespace
