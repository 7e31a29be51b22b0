/*
 * Tests the thick slab model against a fake page: sample placement, averaged images, the lines
 * that mark a slab in the other two views, and switching between slice and slab pictures. A test
 * sets the page's volume, cross and axes, then calls a SetThickness method, which makes the model
 * read the page, build the slab image and place the lines. Results are read from the model's
 * public VTK members and the page's actors. The averaged image is compared with a slow reference
 * that reslices plane by plane. Modification times show whether a call touched an object or left
 * it alone.
 */
#include "SlabTestPage.h"
#include "workspaces/slab/SlabMean.h"
#include "workspaces/slab/SlabReference.h"
#include "workspaces/slab/ThickSlabModel.h"

#include <gtest/gtest.h>
#include <vtkActor.h>
#include <vtkImageReslice.h>
#include <vtkLineSource.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkTransform.h>
#include <vtkWindowLevelLookupTable.h>
#include <vtkImageMapToColors.h>

#include <cmath>
#include <vector>

namespace {

/// The slab as n separate reslices added up one after another: the reference for the pass.
vtkSmartPointer<vtkImageData> PlainSlab(vtkImageData* volume, const SlabPlanes& planes) {
  const int size = planes.extentMax + 1;
  // Float sums stay exact here: 120 samples of at most 32768 in size total under 4 million, below
  // the 2^24 up to which a float holds whole numbers. The order of adding therefore cannot change
  // a pixel.
  std::vector<float> sum(static_cast<size_t>(size) * size, 0.0f);
  vtkSmartPointer<vtkImageData> first;
  for (int i = 0; i < planes.count; ++i) {
    vtkNew<vtkImageReslice> reslice;
    reslice->SetInputData(volume);
    reslice->SetOutputDimensionality(2);
    reslice->SetBackgroundColor(-1024, -1024, -1024, -1024);
    // Forces a square output even where the volume's cross-section is smaller; pixels outside the
    // volume take the background -1024 and count in the mean.
    reslice->SetOutputExtent(0, planes.extentMax, 0, planes.extentMax, 0, 0);
    reslice->SetResliceAxesDirectionCosines(planes.x, planes.y, planes.z);
    reslice->SetResliceAxesOrigin(planes.start[0] + i * planes.step[0],
                                  planes.start[1] + i * planes.step[1],
                                  planes.start[2] + i * planes.step[2]);
    reslice->Update();
    auto sample = vtkSmartPointer<vtkImageData>::New();
    sample->DeepCopy(reslice->GetOutput());
    // The first plane lends the result its size, origin and spacing, so planes.count must be at
    // least 1.
    if (i == 0) first = sample;
    const short* p = static_cast<const short*>(sample->GetScalarPointer());
    for (size_t k = 0; k < sum.size(); ++k) sum[k] += p[k];
  }
  auto slab = vtkSmartPointer<vtkImageData>::New();
  slab->DeepCopy(first);
  short* out = static_cast<short*>(slab->GetScalarPointer());
  // The division is done in float and the cast cuts towards zero, so a sum of -3 over 2 planes
  // gives -1, not -2.
  for (size_t k = 0; k < sum.size(); ++k)
    out[k] = static_cast<short>(sum[k] / static_cast<float>(planes.count));
  return slab;
}

/// Number of pixels that differ; geometry must match too.
int CountDifferences(vtkImageData* a, vtkImageData* b) {
  int dimsA[3], dimsB[3];
  a->GetDimensions(dimsA);
  b->GetDimensions(dimsB);
  EXPECT_EQ(dimsA[0], dimsB[0]);
  EXPECT_EQ(dimsA[1], dimsB[1]);
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(a->GetOrigin()[i], b->GetOrigin()[i]) << i;
    EXPECT_DOUBLE_EQ(a->GetSpacing()[i], b->GetSpacing()[i]) << i;
  }
  // Both images must hold 16-bit scalars, and b needs at least as many points as a, because the
  // loop runs over a's count.
  const short* pa = static_cast<const short*>(a->GetScalarPointer());
  const short* pb = static_cast<const short*>(b->GetScalarPointer());
  int differences = 0;
  for (vtkIdType k = 0; k < a->GetNumberOfPoints(); ++k) differences += pa[k] != pb[k];
  return differences;
}

void SetCentres(ThickSlabModel& model, double ax, double sg, double co) {
  // The x values come from the test and differ per view, so a line transform's x position shows
  // which view's centre it was anchored to.
  const double a[3] = {ax, 1, 0}, s[3] = {sg, 2, 0}, c[3] = {co, 3, 0};
  model.SetSlicePositions(a, s, c);
}

}  // namespace

TEST(SlabSampleCount, ClampTable) {
  struct {
    double count, step, samples, stepOut;
  } cases[] = {{4, 0.25, 8, 0.25},    {60, 0.25, 60, 0.25}, {76, 0.25, 72, 0.25},
               {160, 0.25, 80, 0.5},  {300, 0.25, 72, 1.0}, {70, 0.25, 68, 0.25},
               {100, 0.25, 96, 0.25}, {8, 0.25, 8, 0.25},   {500, 0.25, 120, 1.0}};
  for (auto c : cases) {
    double step[3] = {0, 0, c.step};
    // The step is changed in place along with the count. A request for 160 samples at 0.25 mm
    // covers 40 mm and becomes 80 at 0.5 mm; 500 samples, 125 mm, become 120 at 1 mm. Small
    // requests are raised instead: 4 becomes 8 with the step unchanged.
    const double k = ThickSlabModel::ClampSlabSampleCount(c.count, step);
    EXPECT_EQ(ThickSlabModel::SlabSampleCount(k), c.samples) << c.count;
    EXPECT_DOUBLE_EQ(step[2], c.stepOut) << c.count;
  }
}

class SlabModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With the origin below, the volume covers x from -8 to 7.75, y from -6 to 5.75 and z from -5
    // to 4.75. The cross point lies between voxel centres on all three axes.
    const double spacing[3] = {0.25, 0.25, 0.25};
    const double origin[3] = {-8, -6, -5};
    page.volume = MakeRampVolume(64, 48, 40, spacing, origin);
    page.cross[0] = 0.1;
    page.cross[1] = -0.3;
    page.cross[2] = 0.4;
    model.SetVolumeView(&page);
    SetCentres(model, 5, 6, 7);
  }
  // Declared before the model, which reads the page on later calls, so that the page is destroyed
  // after it.
  FakeSlabPage page;
  ThickSlabModel model;
  vtkNew<vtkRenderer> axialRenderer, sagittalRenderer, coronalRenderer;
};

TEST_F(SlabModelTest, SamplesAreCentredOnTheCrossPoint) {
  struct {
    double thickness;
    int count;
    double firstOffset;  // first plane below the cross point, mm
  } cases[] = {{1, 8, -0.875}, {15, 60, -7.375}, {19, 72, -8.875}, {40, 80, -19.75}};
  for (auto c : cases) {
    model.SetThickness0(c.thickness, sagittalRenderer, coronalRenderer);
    // The first plane lies (count - 1) * step / 2 below the cross: 7 * 0.25 / 2 = 0.875 for 1 mm.
    // For 40 mm the 160 samples become 80 at 0.5 mm, giving 79 * 0.5 / 2 = 19.75.
    const auto& span = model.GetLastSampleSpan(ThickSlabModel::kAxial);
    EXPECT_EQ(span.count, c.count) << c.thickness;
    EXPECT_NEAR(span.first[2] - page.cross[2], c.firstOffset, 1e-9) << c.thickness;
    EXPECT_NEAR(span.last[2] - page.cross[2], -c.firstOffset, 1e-9) << c.thickness;
    // The axial normal is z, so the planes must not drift in x.
    EXPECT_DOUBLE_EQ(span.first[0], page.cross[0]);
  }
}

TEST_F(SlabModelTest, MeanEqualsSeparateReslicesInEveryOrientation) {
  const double c30 = std::cos(vtkMath::RadiansFromDegrees(30.0));
  const double s30 = std::sin(vtkMath::RadiansFromDegrees(30.0));
  const double c20 = std::cos(vtkMath::RadiansFromDegrees(20.0));
  const double s20 = std::sin(vtkMath::RadiansFromDegrees(20.0));
  // Oblique: turned 30 degrees about z, then tilted 20 degrees about the new x axis.
  const double ox[3] = {c30, s30, 0};
  const double oy[3] = {-s30 * c20, c30 * c20, s20};
  // This is the cross product of ox and oy, so the oblique frame is orthonormal like the other
  // four.
  const double oz[3] = {s30 * s20, -c30 * s20, c20};
  struct {
    const char* name;
    int view;
    double x[3], y[3], z[3];
  } orientations[] = {
      {"axial", 0, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"sagittal", 1, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {"coronal", 2, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
      // Rows along y, shorter than the output: runs with a gap at each end.
      {"axial turned", 0, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
      {"oblique", 0, {ox[0], ox[1], ox[2]}, {oy[0], oy[1], oy[2]}, {oz[0], oz[1], oz[2]}}};
  // Thin and thick slabs; the thick one and the off-centre cross reach outside the volume.
  const double thicknesses[] = {1, 6, 19, 40};
  const double crosses[][3] = {{0.1, -0.3, 0.4}, {7.2, 4.9, -4.3}};
  for (const auto& o : orientations) {
    SetAxes(page.axes[o.view], o.x, o.y, o.z);
    for (const auto& cross : crosses) {
      for (int i = 0; i < 3; ++i) page.cross[i] = cross[i];
      for (double t : thicknesses) {
        // Setting an unchanged thickness does nothing, so switching the three slabs off first
        // forces a new build and leaves only the tested one on. The null renderers are accepted
        // because no lines are looked at here.
        model.SetThickness0(0, nullptr, nullptr);
        model.SetThickness1(0, nullptr, nullptr);
        model.SetThickness2(0, nullptr, nullptr);
        if (o.view == 0) model.SetThickness0(t, sagittalRenderer, coronalRenderer);
        if (o.view == 1) model.SetThickness1(t, axialRenderer, coronalRenderer);
        if (o.view == 2) model.SetThickness2(t, axialRenderer, sagittalRenderer);
        SlabPlanes planes;
        const auto& span = model.GetLastSampleSpan(o.view);
        // The count is taken from the model; the sample tests above check it on its own.
        planes.count = span.count;
        // The slab image is square with the volume's largest dimension as its side, here 64, so
        // the last index is 63.
        planes.extentMax = 63;
        for (int i = 0; i < 3; ++i) {
          planes.x[i] = o.x[i];
          planes.y[i] = o.y[i];
          planes.z[i] = o.z[i];
          planes.start[i] = span.first[i];
          planes.step[i] = (span.last[i] - span.first[i]) / (span.count - 1);
        }
        // Recompute the step exactly as the model does, to compare like with like.
        double step[3] = {0.25 * o.z[0], 0.25 * o.z[1], 0.25 * o.z[2]};
        // Called for its effect on step; the returned count is not needed. For 40 mm the request
        // is 160, the step doubles to 0.5 mm, and the start computed below lies 19.75 mm before
        // the cross.
        ThickSlabModel::ClampSlabSampleCount(t / 0.25, step);
        for (int i = 0; i < 3; ++i) {
          planes.step[i] = step[i];
          planes.start[i] = cross[i] - (planes.count - 1) * step[i] / 2;
        }
        auto plain = PlainSlab(page.volume, planes);
        // Not a single pixel may differ, so a faster averaging pass has no room for rounding of
        // its own.
        EXPECT_EQ(CountDifferences(model.SlabImages[o.view], plain), 0)
            << o.name << " thickness " << t << " cross " << cross[0];
      }
    }
  }
}

TEST_F(SlabModelTest, OutsideSamplesAddMinus1024) {
  // A cross far outside the volume: every sample is background.
  page.cross[2] = 100;
  // The 8 planes lie within 0.875 mm of z = 100, while the volume ends at 4.75. A mean of nothing
  // but -1024 must stay exactly -1024.
  model.SetThickness0(2, sagittalRenderer, coronalRenderer);
  double range[2];
  model.SlabImages[0]->GetScalarRange(range);
  EXPECT_EQ(range[0], -1024);
  EXPECT_EQ(range[1], -1024);
}

TEST(SlabImageSize, FullVolumeGives512SquareInEveryOrientation) {
  FakeSlabPage page;
  const double spacing[3] = {0.25, 0.25, 0.25};
  const double origin[3] = {0, 0, 0};
  // The 400 slices are fewer than the 512 columns, yet sagittal and coronal images must also be
  // 512 square. The ramp passes the 16-bit range here (511 + 5110 + 39900 = 45521), which does no
  // harm as only sizes are checked.
  page.volume = MakeRampVolume(512, 512, 400, spacing, origin);
  page.cross[0] = 64;
  page.cross[1] = 64;
  page.cross[2] = 50;
  ThickSlabModel model;
  model.SetVolumeView(&page);
  model.SetThickness0(1, nullptr, nullptr);
  model.SetThickness1(1, nullptr, nullptr);
  model.SetThickness2(1, nullptr, nullptr);
  for (int view = 0; view < 3; ++view) {
    int dims[3];
    model.SlabImages[view]->GetDimensions(dims);
    EXPECT_EQ(dims[0], 512) << view;
    EXPECT_EQ(dims[1], 512) << view;
    EXPECT_EQ(dims[2], 1) << view;
  }
}

TEST_F(SlabModelTest, SpacingSwitchesOffAndJustAboveSwitchesOn) {
  // What an actor's mapper is connected to decides which picture the view shows: the page's slice
  // colours or the model's slab colours.
  auto mapperInput = [&](int view) {
    return page.actors[view]->GetMapper()->GetInputConnection(0, 0);
  };
  // A thickness equal to the page's first pixel spacing counts as no slab; it has to be greater to
  // switch one on.
  model.SetThickness0(0.25, sagittalRenderer, coronalRenderer);
  EXPECT_FALSE(model.IsSlabOn(0));
  EXPECT_EQ(mapperInput(0), page.SliceColorOutput(0));

  model.SetThickness0(0.251, sagittalRenderer, coronalRenderer);
  EXPECT_TRUE(model.IsSlabOn(0));
  EXPECT_DOUBLE_EQ(model.GetHalfThickness(0), 0.1255);
  EXPECT_EQ(mapperInput(0), model.SlabColorMaps[0]->GetOutputPort());
  // The axial slab is marked in the two other views, by actor 2 in the sagittal and actor 4 in the
  // coronal. One actor carries both border lines, which is why the renderer holds a single item.
  EXPECT_TRUE(sagittalRenderer->HasViewProp(model.LineActors[2]));
  EXPECT_TRUE(coronalRenderer->HasViewProp(model.LineActors[4]));
  EXPECT_EQ(sagittalRenderer->GetActors()->GetNumberOfItems(), 1);

  // Going back to the spacing must undo both effects: the page's connection returns and the line
  // actors leave their renderers.
  model.SetThickness0(0.25, sagittalRenderer, coronalRenderer);
  EXPECT_FALSE(model.IsSlabOn(0));
  EXPECT_EQ(mapperInput(0), page.SliceColorOutput(0));
  EXPECT_FALSE(sagittalRenderer->HasViewProp(model.LineActors[2]));
  EXPECT_FALSE(coronalRenderer->HasViewProp(model.LineActors[4]));
}

TEST_F(SlabModelTest, LinesFollowTheTable) {
  // This is the x translation of the marker matrix, and it must turn up in transform 3, which
  // draws in the axial view.
  page.handles[0]->SetElement(0, 3, 11);  // the axial cross marker moved
  model.SetThickness1(4, axialRenderer, coronalRenderer);
  model.SetThickness2(6, axialRenderer, sagittalRenderer);
  // Sagittal slab, drawn vertically in the axial view (actor 1, transform 3) at x = +-2.
  vtkLineSource* plus = model.LineSources[2];
  vtkLineSource* minus = model.LineSources[3];
  // Half of the 4 mm thickness. A vertical line keeps this offset in x and runs from 240 to -240
  // in y.
  EXPECT_DOUBLE_EQ(plus->GetPoint1()[0], 2);
  EXPECT_DOUBLE_EQ(plus->GetPoint1()[1], 240);
  EXPECT_DOUBLE_EQ(plus->GetPoint2()[1], -240);
  EXPECT_DOUBLE_EQ(minus->GetPoint1()[0], -2);
  EXPECT_DOUBLE_EQ(model.LineActors[1]->GetProperty()->GetColor()[0], 1.0);
  EXPECT_DOUBLE_EQ(model.LineActors[1]->GetProperty()->GetColor()[1], 0.5);
  // Actor and transform numbers do not match: actor 1 goes with transform 3, so neither index can
  // be derived from the other by eye.
  EXPECT_EQ(model.LineActors[1]->GetUserTransform(), model.LineTransforms[3].Get());
  EXPECT_DOUBLE_EQ(model.LineTransforms[3]->GetMatrix()->GetElement(0, 3), 11);
  // Coronal slab: horizontal in the axial view (actor 0), vertical in the sagittal (actor 3).
  EXPECT_DOUBLE_EQ(model.LineSources[0]->GetPoint1()[1], 3);
  // For a horizontal line the roles swap: the offset, half of 6 mm, is in y and the 240 in x.
  EXPECT_DOUBLE_EQ(model.LineSources[0]->GetPoint1()[0], 240);
  EXPECT_DOUBLE_EQ(model.LineSources[6]->GetPoint1()[0], 3);
  EXPECT_DOUBLE_EQ(model.LineActors[3]->GetProperty()->GetColor()[1], 1.0);
  EXPECT_TRUE(sagittalRenderer->HasViewProp(model.LineActors[3]));
  // Two slabs cross the axial view, the sagittal and the coronal one, with one actor each.
  EXPECT_EQ(axialRenderer->GetActors()->GetNumberOfItems(), 2);

  model.UpdateLineTransforms();
  // Re-anchored at the kept centres: transform 3 is drawn in the axial view.
  EXPECT_DOUBLE_EQ(model.LineTransforms[3]->GetPosition()[0], 5);
  // Transform 5 draws in the sagittal view, so it takes the sagittal centre's x of 6 from the
  // fixture.
  EXPECT_DOUBLE_EQ(model.LineTransforms[5]->GetPosition()[0], 6);
}

TEST_F(SlabModelTest, RotateLinesTurnsOnlyTheLinesOfThatView) {
  model.SetThickness0(3, sagittalRenderer, coronalRenderer);
  std::vector<vtkMTimeType> before;
  // VTK raises an object's modification time at each change, so an equal time later proves the
  // transform was not touched.
  for (auto& t : model.LineTransforms) before.push_back(t->GetMTime());
  model.RotateLines0(30);  // nothing of the axial slab is drawn in the axial view
  for (int i = 0; i < 6; ++i) EXPECT_EQ(model.LineTransforms[i]->GetMTime(), before[i]) << i;

  model.RotateLines1(30);
  EXPECT_NEAR(model.LineTransforms[2]->GetOrientation()[2], 30, 1e-9);  // axial in sagittal
  EXPECT_NEAR(model.LineTransforms[1]->GetOrientation()[2], 0, 1e-9);   // axial in coronal
  // Without a turn, transform 1 still sits at the coronal centre, x = 7.
  EXPECT_DOUBLE_EQ(model.LineTransforms[1]->GetPosition()[0], 7);
  // The angle is added to the present one, 30 + 15 = 45, so callers pass increments and not
  // absolute angles.
  model.RotateLines1(15);
  EXPECT_NEAR(model.LineTransforms[2]->GetOrientation()[2], 45, 1e-9);
  model.UpdateLineTransforms();  // keeps the turn
  EXPECT_NEAR(model.LineTransforms[2]->GetOrientation()[2], 45, 1e-9);
  // Re-anchoring moves the transform to the sagittal centre's x of 6 while the 45 degrees survive.
  EXPECT_DOUBLE_EQ(model.LineTransforms[2]->GetPosition()[0], 6);
}

TEST_F(SlabModelTest, SameThicknessTwiceLeavesEverything) {
  model.SetThickness2(5, axialRenderer, sagittalRenderer);
  const vtkMTimeType image = model.SlabImages[2]->GetMTime();
  const vtkMTimeType transform = model.LineTransforms[0]->GetMTime();
  const vtkMTimeType source = model.LineSources[0]->GetMTime();
  // The second call must return before any work, so image, transform and line source keep their
  // modification times.
  model.SetThickness2(5, axialRenderer, sagittalRenderer);
  EXPECT_EQ(model.SlabImages[2]->GetMTime(), image);
  EXPECT_EQ(model.LineTransforms[0]->GetMTime(), transform);
  EXPECT_EQ(model.LineSources[0]->GetMTime(), source);
}

TEST_F(SlabModelTest, UpdateAllRebuildsTheSlabsThatAreOn) {
  model.SetThickness1(5, axialRenderer, coronalRenderer);
  // Moves transform 3 to the axial centre at x = 5 first; otherwise its position would already be
  // 0 and the reset by UpdateAll could not be seen.
  model.UpdateLineTransforms();
  const vtkMTimeType image = model.SlabImages[1]->GetMTime();
  model.UpdateAll();
  // A later time means the image was built again although neither thickness nor cross changed.
  EXPECT_GT(model.SlabImages[1]->GetMTime(), image);
  EXPECT_EQ(model.LineTransforms[3]->GetPosition()[0], 0);  // reset to identity
  EXPECT_EQ(model.GetLastSampleSpan(0).count, 0);           // the axial slab is off
}

TEST_F(SlabModelTest, WindowLevelReachesTheTables) {
  // Set before any slab is on, and the values must still be in the table afterwards. A window of 0
  // comes back as 0.00001, so the table has no zero-wide range.
  model.SetWindowLevel(0, 300);
  model.SetThickness0(2, sagittalRenderer, coronalRenderer);
  EXPECT_DOUBLE_EQ(model.SlabLookupTables[0]->GetWindow(), 0.00001);
  EXPECT_DOUBLE_EQ(model.SlabLookupTables[0]->GetLevel(), 300);
  model.SetWindowLevel(2000, 500);
  // The coronal slab is off, yet its table follows too, so switching it on later needs no new
  // window and level.
  EXPECT_DOUBLE_EQ(model.SlabLookupTables[2]->GetWindow(), 2000);
}

TEST_F(SlabModelTest, NoVolumeKeepsThePicture) {
  page.volume = nullptr;
  model.SetThickness0(2, sagittalRenderer, coronalRenderer);
  // The slab counts as on even though no image could be built. The actor therefore has to stay on
  // the page's slice, since the empty slab image would blank the view.
  EXPECT_TRUE(model.IsSlabOn(0));
  EXPECT_EQ(model.SlabImages[0]->GetNumberOfPoints(), 0);
  EXPECT_EQ(page.actors[0]->GetMapper()->GetInputConnection(0, 0), page.SliceColorOutput(0));
}

TEST_F(SlabModelTest, ReferenceImageIsACopy) {
  SlabReference reference;
  // A thickness equal to the spacing yields an image while the sagittal slab itself stays off.
  vtkImageData* image = reference.InitSlabLines(model, 0.25, axialRenderer, coronalRenderer);
  ASSERT_NE(image, nullptr);
  EXPECT_NE(image, model.SlabImages[1].Get());
  EXPECT_FALSE(model.IsSlabOn(1));
  const short value = *static_cast<short*>(image->GetScalarPointer(10, 10, 0));
  // Moving the cross along the sagittal normal and building a 10 mm slab rewrites the model's own
  // image; the pixel kept above must not change with it.
  page.cross[0] += 3;
  model.SetThickness1(10, axialRenderer, coronalRenderer);
  EXPECT_EQ(*static_cast<short*>(image->GetScalarPointer(10, 10, 0)), value);
  // A second call hands back the same image object, so a pointer held from the first stays the one
  // in use.
  EXPECT_EQ(reference.InitSlabLines(model, 0.25, axialRenderer, coronalRenderer), image);
}
