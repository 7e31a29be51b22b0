/*
 * Checks the geometry behind the CT slice views without opening a window. Several tests share one
 * pattern: they take a SliceState, which holds the cross point and the axes of three slices, move
 * or turn it, and compare the frames or clip planes derived from it with hand-worked numbers.
 * Others read values under the mouse from a small volume or image, or pin the slice tables and the
 * limits of message parameters. The last ones sort points into outlines and cut a volume with
 * planes, where a rejected input must leave the earlier outline in place. Each test builds its own
 * data, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPlaneCollection.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include "RampVolume.h"
#include "workspaces/ct/SliceGeometry.h"

using namespace ctslices;
using ctslicestest::MakeRampVolume;

namespace {

// Compares only as many components as the list holds, so actual must point to at least that many
// doubles. The index has already advanced when the message is written, hence i - 1.
void ExpectVector(const double* actual, std::initializer_list<double> expected, double tol = 1e-9) {
  int i = 0;
  for (double e : expected) EXPECT_NEAR(actual[i++], e, tol) << "component " << i - 1;
}

}  // namespace

TEST(SliceGeometry, ViewFrameMapsViewPointsOntoThePlaneAndBack) {
  SliceState state = DefaultSliceState();
  const double cross[3] = {2, -3, 5};
  std::copy(cross, cross + 3, state.cross);
  for (int slice = 0; slice < 3; ++slice) {
    double axes[16];
    ResliceAxesMatrix(state.axes[slice], state.cross, axes);
    auto frame = ViewFrame(axes, state.cross, state.axes[slice].normal);
    // The view's origin is the foot of the world origin on the plane; its x and y run along the
    // reslice axes.
    const double origin[3] = {0, 0, 0};
    const double xStep[3] = {1, 0, 0};
    const double yStep[3] = {0, 1, 0};
    double o[3], x[3], y[3];
    DisplayToWorld(frame, origin, o);
    DisplayToWorld(frame, xStep, x);
    DisplayToWorld(frame, yStep, y);
    const double* n = state.axes[slice].normal;
    // Signed distance of the slice plane from the world origin along the normal. For the axial
    // normal (0, 0, -1) and this cross it is -5, and -5 times the normal gives the foot (0, 0, 5).
    const double along = cross[0] * n[0] + cross[1] * n[1] + cross[2] * n[2];
    ExpectVector(o, {along * n[0], along * n[1], along * n[2]});
    // Subtracting the mapped origin removes the frame's translation, which leaves the pure
    // directions to compare with the slice axes.
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(x[i] - o[i], state.axes[slice].x[i], 1e-9) << "slice " << slice;
      EXPECT_NEAR(y[i] - o[i], state.axes[slice].y[i], 1e-9) << "slice " << slice;
    }
    // The round trip needs the two mappings to be exact inverses, and the zero view depth shows
    // that the frame lies on the plane through the cross, not merely parallel to it.
    double back[3];
    WorldToDisplay(frame, cross, back);
    double again[3];
    DisplayToWorld(frame, back, again);
    ExpectVector(again, {2, -3, 5});
    EXPECT_NEAR(back[2], 0, 1e-9) << "CrossPoint lies on its own plane";
  }
}

TEST(SliceGeometry, TurningTheAxialCrossTurnsTheOtherViewsAboutMinusZ) {
  SliceState state = DefaultSliceState();
  // Nine turns of 10 degrees build up to 90, so this also covers the accumulation of small steps,
  // as the results must still be within 1e-9.
  for (int step = 0; step < 9; ++step) RotateOtherViews(state, kAxial, 10);
  const SliceState defaults = DefaultSliceState();
  // 90 degrees about (0, 0, -1): (x, y, z) -> (y, -x, z).
  ExpectVector(state.axes[kSagittal].x, {1, 0, 0});
  ExpectVector(state.axes[kSagittal].normal, {0, -1, 0});
  ExpectVector(state.axes[kSagittal].y, {0, 0, 1});
  ExpectVector(state.axes[kCoronal].x, {0, -1, 0});
  ExpectVector(state.axes[kCoronal].normal, {-1, 0, 0});
  // Compared exactly and not within a tolerance: the view whose cross is turned must keep its own
  // axes untouched, without even rounding from a rotation.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(state.axes[kAxial].x[i], defaults.axes[kAxial].x[i]);
    EXPECT_EQ(state.axes[kAxial].normal[i], defaults.axes[kAxial].normal[i]);
  }
}

TEST(SliceGeometry, CallbackTables) {
  // Array equality makes the order part of the contract. For the axial slice the two tables name
  // the same slices in opposite order, so one cannot stand in for the other.
  EXPECT_EQ(OtherSlices(kAxial), (std::array<int, 2>{kSagittal, kCoronal}));
  EXPECT_EQ(OtherSlices(kSagittal), (std::array<int, 2>{kAxial, kCoronal}));
  EXPECT_EQ(OtherSlices(kCoronal), (std::array<int, 2>{kAxial, kSagittal}));
  EXPECT_EQ(SlabSlices(kAxial), (std::array<int, 2>{kCoronal, kSagittal}));
  EXPECT_EQ(SlabSlices(kSagittal), (std::array<int, 2>{kCoronal, kAxial}));
  EXPECT_EQ(SlabSlices(kCoronal), (std::array<int, 2>{kAxial, kSagittal}));

  struct ClipCase {
    WPARAM viewId;
    LPARAM lParam;
    std::vector<int> planes;
  };
  // An lParam of -1 selects the two other slices and 2 selects the view's own, so 3050 with 2
  // gives only kCoronal. An unknown view or a different lParam gives an empty list.
  const ClipCase clips[] = {
      {3048, -1, {kSagittal, kCoronal}},
      {3049, -1, {kAxial, kCoronal}},
      {3050, -1, {kAxial, kSagittal}},
      {3048, 2, {kAxial}},
      {3050, 2, {kCoronal}},
      {3051, -1, {}},
      {3048, 0, {}},
  };
  for (const ClipCase& c : clips)
    EXPECT_EQ(ClipPlaneSlices(c.viewId, c.lParam), c.planes) << c.viewId << " " << c.lParam;

  EXPECT_EQ(ZoomSyncSlices(3048), (std::vector<int>{kCoronal, kSagittal}));
  EXPECT_EQ(ZoomSyncSlices(3049), (std::vector<int>{kAxial, kCoronal}));
  EXPECT_EQ(ZoomSyncSlices(3050), (std::vector<int>{kAxial, kSagittal}));
  EXPECT_TRUE(ZoomSyncSlices(3060).empty());
}

TEST(SliceGeometry, ClipPlanesPassThroughTheCrossWithTheViewsNormals) {
  SliceState state = DefaultSliceState();
  // The 30 degree turn takes the sagittal and coronal normals off the world axes, so planes built
  // from default normals instead of the state's would fail below.
  RotateOtherViews(state, kAxial, 30);
  state.cross[0] = 2;
  state.cross[1] = -1;
  state.cross[2] = 5;
  vtkSmartPointer<vtkPlaneCollection> planes = ClipPlanes(state, 3048, -1);
  ASSERT_EQ(planes->GetNumberOfItems(), 2);
  const int expected[2] = {kSagittal, kCoronal};
  for (int i = 0; i < 2; ++i) {
    // The pointer is borrowed from the collection and is valid only while planes still holds that
    // collection; the reassignment further down lets it go.
    vtkPlane* plane = planes->GetItem(i);
    ExpectVector(plane->GetOrigin(), {2, -1, 5});
    const double* n = state.axes[expected[i]].normal;
    ExpectVector(plane->GetNormal(), {n[0], n[1], n[2]});
  }
  // The wheel's own plane; an unknown view or lParam unclips (empty collection).
  planes = ClipPlanes(state, 3050, 2);
  ASSERT_EQ(planes->GetNumberOfItems(), 1);
  const double* coronal = state.axes[kCoronal].normal;
  ExpectVector(planes->GetItem(0)->GetNormal(), {coronal[0], coronal[1], coronal[2]});
  EXPECT_EQ(ClipPlanes(state, 3051, -1)->GetNumberOfItems(), 0);
  EXPECT_EQ(ClipPlanes(state, 3048, 0)->GetNumberOfItems(), 0);
}

TEST(SliceGeometry, ValueUnderTheMouseAndItsText) {
  // The expected sums follow from voxels 1 mm apart starting at -10: (1, 2, 3) is index (11, 12,
  // 13), and 11 + 10 * 12 + 100 * 13 = 1431.
  auto volume = MakeRampVolume();
  const double inside[3] = {1, 2, 3};
  EXPECT_EQ(VolumeValueAt(volume, inside), 11 + 120 + 1300);
  const double between[3] = {1.6, 2.2, 3.9};
  EXPECT_EQ(VolumeValueAt(volume, between), 11 + 120 + 1300) << "the voxel below the point";
  const double border[3] = {-10, 0, 0};
  EXPECT_EQ(VolumeValueAt(volume, border), kNoValue) << "strict: the first voxel is border";
  const double lastInside[3] = {-9, -9, -9};
  EXPECT_EQ(VolumeValueAt(volume, lastInside), 1 + 10 + 100);
  const double outside[3] = {0, 0, 40};
  EXPECT_EQ(VolumeValueAt(volume, outside), kNoValue);
  EXPECT_EQ(VolumeValueAt(nullptr, inside), kNoValue);

  EXPECT_EQ(HoverText(true, 1431.7), L"1431");
  // The fraction is cut off towards zero; rounding down would give -1025.
  EXPECT_EQ(HoverText(true, -1024.5), L"-1024");
  EXPECT_EQ(HoverText(true, kNoValue), L"N");
  // The flag wins over the number: 12 is a valid value, but the text is still N when the first
  // argument is false.
  EXPECT_EQ(HoverText(false, 12), L"N");

  // The z range is empty, 0 to 0, yet the middle point must count as inside, so a strict test may
  // apply to x and y but not to z.
  const double bounds[6] = {-5, 5, -4, 4, 0, 0};
  const double edge[3] = {5, 0, 0};
  const double middle[3] = {4.9, -3.9, 0};
  EXPECT_FALSE(InsideDisplayBounds(bounds, edge));
  EXPECT_TRUE(InsideDisplayBounds(bounds, middle));
}

TEST(SliceGeometry, PanoramaValueUnderTheMouseOfItsCentredDisplay) {
  // 21 x 11 pixels of 0.5 mm with origin 0, value 100 j + i; the view shows it centred.
  vtkNew<vtkImageData> image;
  image->SetDimensions(21, 11, 1);
  // The image spans 10 by 5 mm, so centring shifts it by 5 and 2.5. A pixel index is the whole
  // part of (x + 5) / 0.5 or (y + 2.5) / 0.5: x = -0.4 gives 9.2, so column 9, and y = 0.6 gives
  // 6.2, so row 6.
  image->SetSpacing(0.5, 0.5, 0.5);
  image->AllocateScalars(VTK_SHORT, 1);
  for (int j = 0; j < 11; ++j)
    for (int i = 0; i < 21; ++i) image->SetScalarComponentFromDouble(i, j, 0, 0, 100 * j + i);
  struct Case {
    double p[3];
    double value;
  };
  const Case cases[] = {
      {{0.1, 0.1, 0}, 100 * 5 + 10},     // the centre pixel
      {{-0.4, 0.6, 0}, 100 * 6 + 9},     // left of and above the centre
      {{4.6, 2.1, 0}, 100 * 9 + 19},     // the last pixel inside
      {{4.9, 0, 0}, 100 * 5 + 19},       // still pixel 19: the pixel below the point
      {{5.1, 0, 0}, kNoValue},           // pixel 20 is the border
      {{-5.0, 0, 0}, kNoValue},          // pixel 0 is the border
      {{0, -2.4, 0}, kNoValue},          // row 0 is the border
      {{300, 300, 0}, kNoValue},
      {{-1e300, 0, 0}, kNoValue},
  };
  // The far points also guard the order of work: an index computed from -1e300 does not fit an
  // int, so the range has to be checked before converting.
  for (const Case& c : cases)
    EXPECT_EQ(PanoramaValueAt(image, c.p), c.value) << c.p[0] << ", " << c.p[1];
  const double centre[3] = {0, 0, 0};
  EXPECT_EQ(PanoramaValueAt(nullptr, centre), kNoValue);
  // An image that exists but was never given dimensions or scalars must be answered like a null
  // one.
  vtkNew<vtkImageData> empty;
  EXPECT_EQ(PanoramaValueAt(empty, centre), kNoValue);
}

TEST(SliceGeometry, CameraScaleScrollBarsAndLevelReset) {
  const double bounds[6] = {-50, 50, -25, 25, -40, 40};
  EXPECT_DOUBLE_EQ(CameraScale2D(bounds, 0, 0.5), 100);
  EXPECT_DOUBLE_EQ(CameraScale2D(bounds, 1, 0.5), 50) << "the factor is for CT only";
  EXPECT_DOUBLE_EQ(CameraScale2D(bounds, 0, 0), 50) << "an unread factor divides nothing";

  // Seen along down, the box starts at z = 10, so the cross at z = 3 is 7 units in. The box is 20
  // units deep along that direction, and the maximum is one more, 21.
  const double box[6] = {-10, 10, -10, 10, -10, 10};
  const double cross[3] = {0, 0, 3};
  const double down[3] = {0, 0, -1};
  auto bar = SliceScrollBar(cross, down, box);
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->maximum, 21);
  EXPECT_EQ(bar->position, 7);
  const double away[3] = {0, 0, 30};
  EXPECT_FALSE(SliceScrollBar(away, down, box));

  const SliceState level = SliceStateAtLevel(12.5);
  ExpectVector(level.cross, {0, 0, 12.5});
  ExpectVector(level.axes[kAxial].normal, {0, 0, -1});
  ExpectVector(level.axes[kCoronal].y, {0, 0, 1});
}

TEST(SliceGeometry, WindowLevelParameters) {
  // The window is read as unsigned: -1 becomes the largest 64-bit value, which a double rounds to
  // 2 to the power 64, as it does the literal. The level below is read as signed, so -300 stays
  // negative.
  EXPECT_DOUBLE_EQ(WindowFromParam(static_cast<WPARAM>(static_cast<int64_t>(-1))),
                   18446744073709551615.0);
  EXPECT_DOUBLE_EQ(WindowFromParam(400), 400);
  EXPECT_DOUBLE_EQ(LevelFromParam(-300), -300);
  // Zero and negative widths are replaced by a tiny positive one, so the result is always above
  // zero.
  EXPECT_DOUBLE_EQ(TableWindow(0), 0.00001);
  EXPECT_DOUBLE_EQ(TableWindow(-5), 0.00001);
  EXPECT_DOUBLE_EQ(TableWindow(2000), 2000);
}

TEST(SliceGeometry, OutlineSortKeepsTheExchangeSortOrderOfTies) {
  vtkNew<vtkPoints> points;
  points->InsertNextPoint(1, 0, 0);   // A: angle 0
  points->InsertNextPoint(2, 0, 0);   // B: angle 0
  points->InsertNextPoint(-3, 0, 0);  // C: angle pi
  // A and B share an angle and must come out swapped, B first. A stable sort would keep A first
  // and change the point order of the outline.
  SortOutlinePoints(points, 0);
  ExpectVector(points->GetPoint(0), {2, 0, 0});
  ExpectVector(points->GetPoint(1), {1, 0, 0});
  ExpectVector(points->GetPoint(2), {-3, 0, 0});

  // Kind 1 sorts by (y, z): a square listed crosswise comes out counter-clockwise from +y.
  vtkNew<vtkPoints> square;
  square->InsertNextPoint(0, -1, 0);
  square->InsertNextPoint(0, 1, 0);
  square->InsertNextPoint(0, 0, -1);
  square->InsertNextPoint(0, 0, 1);
  // Angles count from 0 up to a full turn, so (0, 0, -1) at 270 degrees comes last. With a range
  // of -180 to 180 it would come first.
  SortOutlinePoints(square, 1);
  ExpectVector(square->GetPoint(0), {0, 1, 0});
  ExpectVector(square->GetPoint(1), {0, 0, 1});
  ExpectVector(square->GetPoint(2), {0, -1, 0});
  ExpectVector(square->GetPoint(3), {0, 0, -1});
}

TEST(SliceGeometry, OutlineLoops) {
  vtkNew<vtkPolyData> outline;
  vtkNew<vtkPoints> one;
  one->InsertNextPoint(1, 2, 3);
  // Each point is joined to the next and the last to the first, so a single point yields one line
  // from point 0 to itself.
  ASSERT_TRUE(OutlineFromPoints(one, 0, outline));
  ASSERT_EQ(outline->GetNumberOfLines(), 1);
  vtkNew<vtkIdList> ids;
  outline->GetLines()->GetCellAtId(0, ids);
  EXPECT_EQ(ids->GetId(0), 0);
  EXPECT_EQ(ids->GetId(1), 0);

  // A plane across one corner of the box cuts three edges: a closed triangle.
  auto volume = MakeRampVolume();
  // The plane is x + y + z = 27; the normal is passed without unit length.
  const double origin[3] = {9, 9, 9};
  const double normal[3] = {1, 1, 1};
  ASSERT_TRUE(CutOutline(volume, origin, normal, 0, outline));
  EXPECT_EQ(outline->GetNumberOfPoints(), 3);
  ASSERT_EQ(outline->GetNumberOfLines(), 3);
  const vtkIdType expected[3][2] = {{0, 1}, {1, 2}, {2, 0}};
  for (int c = 0; c < 3; ++c) {
    outline->GetLines()->GetCellAtId(c, ids);
    EXPECT_EQ(ids->GetId(0), expected[c][0]);
    EXPECT_EQ(ids->GetId(1), expected[c][1]);
  }
  vtkNew<vtkPolyData> empty;
  // The outline still holds the triangle from the cut above, which is what the next check relies
  // on.
  EXPECT_FALSE(OutlineFromPoints(empty->GetPoints(), 0, outline));
  EXPECT_EQ(outline->GetNumberOfPoints(), 3) << "no points leave the outline as it was";
}

TEST(SliceGeometry, ACrossPointOutsideTheVolumeChangesNoOutline) {
  auto volume = MakeRampVolume();
  vtkNew<vtkPolyData> axial, sagittal, coronal;
  const std::array<vtkPolyData*, 3> outlines{axial, sagittal, coronal};
  // Three components per slice, in the same order as the outlines: axial, sagittal, coronal.
  const double normals[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
  // Without a cross point the planes pass through 0, as the sagittal x and axial z checks show.
  // Each plane is parallel to box faces, so it cuts a rectangle of four points and four lines.
  UpdateSlicePlaneOutlines(volume, nullptr, normals, outlines);
  for (vtkPolyData* outline : outlines) {
    EXPECT_EQ(outline->GetNumberOfPoints(), 4);
    EXPECT_EQ(outline->GetNumberOfLines(), 4);
  }
  EXPECT_NEAR(sagittal->GetPoint(0)[0], 0, 1e-9);
  // Only z is out of range; x = 5 alone would be a valid sagittal position. The sagittal outline
  // must stay at 0 all the same, so the cross is accepted or rejected as a whole and not per
  // plane.
  const double above[3] = {5, 0, 50};
  UpdateSlicePlaneOutlines(volume, above, normals, outlines);
  for (vtkIdType i = 0; i < 4; ++i) {
    EXPECT_NEAR(sagittal->GetPoint(i)[0], 0, 1e-9) << "the sagittal outline stays at x = 0";
    EXPECT_NEAR(axial->GetPoint(i)[2], 0, 1e-9);
  }
  // The same x with z back inside now moves the outline, which shows that z alone held it back
  // before.
  const double moved[3] = {5, 0, 0};
  UpdateSlicePlaneOutlines(volume, moved, normals, outlines);
  EXPECT_NEAR(sagittal->GetPoint(0)[0], 5, 1e-9);
}
