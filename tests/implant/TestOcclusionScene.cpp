// The occlusion scene on phantoms: the contour is marching cubes' triangle set, large volumes
// are halved first, the split gives two jaws, the distance map colours the lower jaw, and the
// slice plane clips both jaws. Operations out of order change nothing.
#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkCellLocator.h>
#include <vtkColorTransferFunction.h>
#include <vtkDoubleArray.h>
#include <vtkImageData.h>
#include <vtkImageMarchingCubes.h>
#include <vtkImageShrink3D.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPlaneCollection.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataConnectivityFilter.h>
#include <vtkPolyDataMapper.h>
#include <vtkTriangleFilter.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "OcclusionTestVolumes.h"
#include "implant/OcclusionScene.h"
#include "implant/SurfacePieces.h"
#include "widgets/vtkZeImpToothRepresentation3D.h"
#include "widgets/vtkZeImplant3DHandleWidget.h"

namespace {

using occlusiontest::Phantom;
using occlusiontest::TwoJaws;

struct NoView : OcclusionViewHost {
  vtkRenderWindowInteractor* Interactor3D() override { return nullptr; }
  vtkRenderer* Renderer3D() override { return nullptr; }
  void Render3D() override { ++renders; }
  int RenderMode3D() override { return 2; }
  int renders = 0;
};

/// The triangles as sorted corner triples, coordinates rounded to 1e-4 mm.
std::vector<std::array<long, 9>> TriangleSet(vtkPolyData* surface) {
  std::vector<std::array<long, 9>> set;
  vtkCellArray* polys = surface->GetPolys();
  vtkIdType n = 0;
  const vtkIdType* ids = nullptr;
  for (polys->InitTraversal(); polys->GetNextCell(n, ids);) {
    std::array<std::array<long, 3>, 3> corners;
    for (int c = 0; c < 3; ++c) {
      double p[3];
      surface->GetPoint(ids[c], p);
      for (int k = 0; k < 3; ++k) corners[c][k] = std::lround(p[k] * 1e4);
    }
    std::sort(corners.begin(), corners.end());
    std::array<long, 9> flat;
    for (int c = 0; c < 3; ++c) std::copy(corners[c].begin(), corners[c].end(), &flat[3 * c]);
    set.push_back(flat);
  }
  std::sort(set.begin(), set.end());
  return set;
}

vtkSmartPointer<vtkPolyData> MarchingCubes(vtkImageData* volume, double iso) {
  vtkNew<vtkImageMarchingCubes> cubes;
  cubes->SetInputData(volume);
  cubes->SetValue(0, iso);
  cubes->ComputeScalarsOn();
  cubes->SetInputMemoryLimit(40960);
  vtkNew<vtkTriangleFilter> triangles;
  triangles->SetInputConnection(cubes->GetOutputPort());
  triangles->PassVertsOff();
  triangles->PassLinesOff();
  triangles->Update();
  return triangles->GetOutput();
}

// Never an average of bone and air voxels: a value on the iso value itself is a tie the two
// contour codes break differently.
constexpr double kIso = 600;

bool Ball(double x, double y, double z) { return x * x + 1.3 * y * y + z * z < 400; }

}  // namespace

// 25 MiB at full resolution; 41 MiB halved first (both against marching cubes on the same
// input); exactly 40 MiB is not halved.
TEST(OcclusionSurface, ContourIsTheMarchingCubesTriangleSet) {
  struct Case {
    int nx, ny, nz;
    bool shrunk;
  } cases[] = {{256, 256, 200, false}, {256, 256, 328, true}, {256, 256, 320, false}};
  for (const Case& c : cases) {
    vtkSmartPointer<vtkImageData> volume = Phantom(c.nx, c.ny, c.nz, Ball);
    vtkNew<vtkImageShrink3D> shrink;
    vtkSmartPointer<vtkPolyData> ours = OcclusionScene::ContourVolume(volume, kIso, shrink);
    vtkSmartPointer<vtkImageData> input = volume;
    if (c.shrunk) {
      vtkNew<vtkImageShrink3D> half;
      half->SetInputData(volume);
      half->SetShrinkFactors(2, 2, 2);
      half->AveragingOn();
      half->Update();
      input = half->GetOutput();
    }
    if (c.nz == 320) {  // only the size decision, the triangles are the first case's kind
      EXPECT_GT(ours->GetNumberOfPolys(), 4 * MarchingCubes(volume, kIso)->GetNumberOfPolys() / 5);
      continue;
    }
    vtkSmartPointer<vtkPolyData> plain = MarchingCubes(input, kIso);
    ASSERT_GT(plain->GetNumberOfPolys(), 1000);
    EXPECT_EQ(ours->GetNumberOfPolys(), plain->GetNumberOfPolys()) << c.nz;
    EXPECT_TRUE(TriangleSet(ours) == TriangleSet(plain)) << c.nz;
  }
}

class OcclusionSceneTest : public ::testing::Test {
 protected:
  void Build() {
    volume_ = Phantom(48, 48, 32, TwoJaws);
    scene_.BuildSurfaceModel(volume_, 500, 200);
  }
  void Split() {
    const double upper[3] = {0, 0, 6}, lower[3] = {0, 0, -6};
    scene_.SplitJaws(upper, lower);
  }
  NoView view_;
  OcclusionScene scene_{view_};
  vtkSmartPointer<vtkImageData> volume_;
};

TEST_F(OcclusionSceneTest, OutOfOrderOperationsChangeNothing) {
  const double p[3] = {0, 0, 0};
  scene_.SplitJaws(p, p);
  EXPECT_FALSE(scene_.JawsSplit);
  scene_.ComputeDistanceMap();
  EXPECT_EQ(scene_.Distances->GetNumberOfValues(), 0);
  EXPECT_EQ(view_.renders, 0);
}

TEST_F(OcclusionSceneTest, SplitGivesTheUpperJawInPlaceAndTheLowerAboutTheOrigin) {
  Build();
  ASSERT_GT(scene_.Surface->GetNumberOfPolys(), 100);
  EXPECT_EQ(scene_.SurfaceMapper->GetInput(), scene_.Surface.Get());
  Split();
  ASSERT_TRUE(scene_.JawsSplit);
  EXPECT_EQ(scene_.SurfaceMapper->GetInput(), scene_.UpperJaw.Get());
  double upper[6], lower[6];
  scene_.UpperJaw->GetBounds(upper);
  scene_.LowerJaw->GetBounds(lower);
  EXPECT_GT(upper[4], 0.5);  // above the gap
  EXPECT_NEAR(scene_.JawCenter[0], 0, 0.3);
  EXPECT_LT(scene_.JawCenter[2], -2);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(lower[2 * k] + lower[2 * k + 1], 0, 1e-6) << k;
  EXPECT_NEAR(scene_.JawRadius, (lower[1] - lower[0]) / 2, 1e-9);
  // The jaw shows at its place.
  double placed[6];
  scene_.JawRep->GetTransformedHandle()->GetBounds(placed);
  EXPECT_NEAR((placed[4] + placed[5]) / 2, scene_.JawCenter[2], 1e-6);
  EXPECT_LT(placed[5], 0.5);
  // Picking both points on one piece gives that piece twice.
  const double same[3] = {0, 0, 6};
  scene_.SplitJaws(same, same);
  scene_.LowerJaw->GetBounds(lower);
  scene_.UpperJaw->GetBounds(upper);
  EXPECT_NEAR(lower[5] - lower[4], upper[5] - upper[4], 1e-6);
}

TEST_F(OcclusionSceneTest, DistanceMapColoursTheLowerJaw) {
  Build();
  Split();
  scene_.ComputeDistanceMap();
  vtkDoubleArray* d = scene_.Distances;
  ASSERT_EQ(d->GetNumberOfValues(), scene_.LowerJaw->GetNumberOfPoints());
  double range[2];
  d->GetRange(range);
  EXPECT_LT(range[0], 1.0);  // the pillar's top under the upper jaw
  EXPECT_EQ(range[1], 49.0);  // the lower jaw's far side
  EXPECT_EQ(scene_.LowerJaw->GetPointData()->GetScalars(), d);
  EXPECT_TRUE(scene_.JawMapper()->GetScalarVisibility());
  EXPECT_EQ(view_.renders, 1);

  struct {
    double value, rgb[3];
  } colours[] = {{0, {1, 0, 0}},      {2.25, {0.47, 1, 0}}, {36, {0, 0.4, 1}},
                 {49, {1, 1, 1}},     {50, {1, 1, 1}},      {4.1698, {0, 1, 0}}};
  for (const auto& c : colours) {
    double rgb[3];
    scene_.DistanceColors->GetColor(c.value, rgb);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(rgb[k], c.rgb[k], 1e-9) << c.value;
  }
  double range50[2];
  scene_.DistanceColors->GetRange(range50);
  EXPECT_EQ(range50[1], 50);
}

TEST_F(OcclusionSceneTest, SlicePlaneClipsBothJawsUntilStopped) {
  Build();
  Split();
  scene_.StartTest();
  scene_.StartTest();  // once is enough
  for (vtkPolyDataMapper* mapper : {scene_.SurfaceMapper.Get(), scene_.JawMapper()}) {
    ASSERT_NE(mapper->GetClippingPlanes(), nullptr);
    EXPECT_EQ(mapper->GetClippingPlanes()->GetNumberOfItems(), 1);
    EXPECT_TRUE(mapper->GetClippingPlanes()->IsItemPresent(scene_.SlicePlane));
  }
  scene_.StopTest();
  for (vtkPolyDataMapper* mapper : {scene_.SurfaceMapper.Get(), scene_.JawMapper()})
    EXPECT_EQ(mapper->GetClippingPlanes()->GetNumberOfItems(), 0);
}

// Jaws three times as wide: enough lower-jaw points for the map to be shared among threads.
// Every distance equals that of one locator queried point after point.
TEST(OcclusionDistances, SharedAmongThreadsEqualsOneLocatorLoop) {
  NoView view;
  OcclusionScene scene(view);
  const auto wide = [](double x, double y, double z) { return TwoJaws(x / 3, y / 3, z); };
  scene.BuildSurfaceModel(Phantom(140, 140, 32, wide), 500, 200);
  const double upper[3] = {0, 0, 6}, lower[3] = {0, 0, -6};
  scene.SplitJaws(upper, lower);
  scene.ComputeDistanceMap();
  vtkPolyData* placed = scene.JawRep->GetTransformedHandle();
  const vtkIdType count = placed->GetNumberOfPoints();
  ASSERT_GT(count, 2 * 8192);
  ASSERT_EQ(scene.Distances->GetNumberOfValues(), count);

  vtkNew<vtkCellLocator> locator;
  locator->SetDataSet(scene.UpperJaw);
  locator->BuildLocator();
  int near = 0;
  for (vtkIdType i = 0; i < count; ++i) {
    double p[3], closest[3], dist2 = 0;
    placed->GetPoint(i, p);
    vtkIdType cell = -1;
    int sub = 0;
    const double expected = locator->FindClosestPointWithinRadius(
                                p, OcclusionScene::kDistanceRadius, closest, cell, sub, dist2)
                                ? dist2
                                : OcclusionScene::kFarDistance2;
    ASSERT_EQ(scene.Distances->GetValue(i), expected) << i;
    near += expected < OcclusionScene::kFarDistance2;
  }
  EXPECT_GT(near, 0);
}

// The pieces of the two-jaw contour: the lower jaw (with its pillar) first, every triangle in
// exactly one piece, with its points' normals and scalars, no point left unused.
TEST(OcclusionSurface, ConnectedPiecesSplitTheSurfaceWithItsPointData) {
  vtkSmartPointer<vtkPolyData> surface =
      OcclusionScene::ContourVolume(Phantom(48, 48, 32, TwoJaws), kIso, nullptr);
  const std::vector<vtkSmartPointer<vtkPolyData>> pieces = ConnectedPieces(surface);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_GT(pieces[0]->GetNumberOfPolys(), pieces[1]->GetNumberOfPolys());
  double lowerBounds[6];
  pieces[0]->GetBounds(lowerBounds);
  EXPECT_LT(lowerBounds[5], 0.5);

  std::vector<std::array<long, 9>> together;
  for (const auto& piece : pieces) {
    const std::vector<std::array<long, 9>> set = TriangleSet(piece);
    together.insert(together.end(), set.begin(), set.end());
    std::vector<bool> used(static_cast<std::size_t>(piece->GetNumberOfPoints()));
    vtkIdType n = 0;
    const vtkIdType* ids = nullptr;
    for (piece->GetPolys()->InitTraversal(); piece->GetPolys()->GetNextCell(n, ids);)
      for (vtkIdType k = 0; k < n; ++k) used[ids[k]] = true;
    EXPECT_TRUE(std::all_of(used.begin(), used.end(), [](bool u) { return u; }));
    for (int a = 0; a < 2; ++a) {
      const auto kind = [a](vtkPolyData* data) {
        return a ? data->GetPointData()->GetScalars() : data->GetPointData()->GetNormals();
      };
      ASSERT_NE(kind(surface), nullptr) << a;
      ASSERT_NE(kind(piece), nullptr) << a;
      ASSERT_EQ(kind(piece)->GetNumberOfTuples(), piece->GetNumberOfPoints()) << a;
    }
    // Each point's normal is the one of the surface's point at the same place.
    for (vtkIdType i = 0; i < piece->GetNumberOfPoints(); i += 97) {
      const vtkIdType j = surface->FindPoint(piece->GetPoint(i));
      double a[3], b[3];
      piece->GetPointData()->GetNormals()->GetTuple(i, a);
      surface->GetPointData()->GetNormals()->GetTuple(j, b);
      for (int k = 0; k < 3; ++k) EXPECT_EQ(a[k], b[k]) << i;
    }
  }
  std::sort(together.begin(), together.end());
  EXPECT_TRUE(together == TriangleSet(surface));
  EXPECT_TRUE(ConnectedPieces(vtkNew<vtkPolyData>()).empty());
}

// Jaws five times as wide: two pieces large enough to be decimated apart. Each loses its own
// share, the whole the same count as decimated whole, and the distance map keeps the contact
// under the pillar and the far side.
TEST(OcclusionSurface, LargePiecesAreDecimatedApartByTheSameShare) {
  const auto wide = [](double x, double y, double z) { return TwoJaws(x / 5, y / 5, z); };
  vtkSmartPointer<vtkImageData> volume = Phantom(220, 220, 32, wide);
  vtkSmartPointer<vtkPolyData> contour = OcclusionScene::ContourVolume(volume, 500, nullptr);
  const std::vector<vtkSmartPointer<vtkPolyData>> pieces = ConnectedPieces(contour);
  ASSERT_EQ(pieces.size(), 2u);
  ASSERT_GE(pieces[1]->GetNumberOfPolys(), OcclusionScene::kPieceDecimationFrom);
  const vtkIdType whole = OcclusionScene::Decimate(contour)->GetNumberOfPolys();

  NoView view;
  OcclusionScene scene(view);
  scene.BuildSurfaceModel(volume, 500, 200);
  EXPECT_NEAR(scene.Surface->GetNumberOfPolys(), whole, 4);
  const double upper[3] = {0, 0, 6}, lower[3] = {0, 0, -6};
  for (int j = 0; j < 2; ++j) {
    const double* pick = j ? upper : lower;
    const auto before = static_cast<double>(pieces[j]->GetNumberOfPolys());
    const auto after =
        static_cast<double>(OcclusionScene::JawRegion(scene.Surface, pick)->GetNumberOfPolys());
    EXPECT_NEAR(after / before, 0.7, 0.001) << j;
  }
  scene.SplitJaws(upper, lower);
  scene.ComputeDistanceMap();
  double range[2];
  scene.Distances->GetRange(range);
  EXPECT_LT(range[0], 1.0);
  EXPECT_EQ(range[1], 49.0);
}
