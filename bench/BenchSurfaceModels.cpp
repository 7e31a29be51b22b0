// The occlusion scene's set-up (surface model, jaw split at (0, -32, +-6), distance map) and the
// airway extraction from the airway landmark, on the demo phantom: ours against the same VTK
// filters run plainly (marching cubes, the whole surface decimated at once, the jaws one after
// the other, one cell-locator loop; the level set in one thread).
#include <benchmark/benchmark.h>

#include <vtkCellLocator.h>
#include <vtkDecimatePro.h>
#include <vtkDoubleArray.h>
#include <vtkImageMarchingCubes.h>
#include <vtkImageShrink3D.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>
#include <vtkTriangleFilter.h>

#include "bench/BenchPhantomVolume.h"
#include "implant/OcclusionScene.h"
#include "implant/VolumeSegmenter.h"

namespace {

constexpr float kBoneIso = 700;  // between cancellous and cortical bone
// The two picks differ only in the sign of z: one lies 6 mm above the plane z = 0 and the other 6
// mm below it.
constexpr double kUpperPick[3] = {0, -32, 6}, kLowerPick[3] = {0, -32, -6};
constexpr short kAirHigh = -400, kFill = 1200;

// Lets OcclusionScene run without a window: there is no interactor or renderer, and a request to
// render does nothing, so no drawing enters the timing.
struct NoView : OcclusionViewHost {
  vtkRenderWindowInteractor* Interactor3D() override { return nullptr; }
  vtkRenderer* Renderer3D() override { return nullptr; }
  void Render3D() override {}
  int RenderMode3D() override { return 2; }
};

void BM_OcclusionSetup_Ours(benchmark::State& state) {
  vtkImageData* volume = benchdata::DemoPhantomVolume();
  NoView view;
  for (auto _ : state) {
    // A new scene per pass means that no surface, jaws or distances carry over. The calls keep the
    // order of the work: surface, then jaws, then the distances between them.
    OcclusionScene scene(view);
    scene.BuildSurfaceModel(volume, kBoneIso, 0);
    scene.SplitJaws(kUpperPick, kLowerPick);
    scene.ComputeDistanceMap();
    benchmark::DoNotOptimize(scene.Distances->GetNumberOfValues());
  }
}
BENCHMARK(BM_OcclusionSetup_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OcclusionSetup_PlainVtk(benchmark::State& state) {
  vtkImageData* volume = benchdata::DemoPhantomVolume();
  for (auto _ : state) {
    vtkNew<vtkImageShrink3D> shrink;
    shrink->SetInputData(volume);
    // Averages each 2 x 2 x 2 block into one voxel, so marching cubes sees 256 x 256 x 200 voxels
    // of 0.5 mm, an eighth of the data.
    shrink->SetShrinkFactors(2, 2, 2);
    shrink->AveragingOn();
    vtkNew<vtkImageMarchingCubes> cubes;
    cubes->SetInputConnection(shrink->GetOutputPort());
    cubes->SetValue(0, kBoneIso);
    cubes->ComputeScalarsOn();
    // The limit is in kilobytes, so this is 40 MiB; input above it is processed in chunks.
    cubes->SetInputMemoryLimit(40960);
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(cubes->GetOutputPort());
    // Dropping vertices and lines leaves a surface of triangles only for the decimation.
    triangles->PassVertsOff();
    triangles->PassLinesOff();
    vtkSmartPointer<vtkPolyData> surface;
    {
      // This one call runs the whole chain of shrinking, marching cubes and triangulation, since
      // VTK filters do no work until updated.
      triangles->Update();
      surface = OcclusionScene::Decimate(triangles->GetOutput());
    }
    vtkSmartPointer<vtkPolyData> upper = OcclusionScene::JawRegion(surface, kUpperPick);
    vtkSmartPointer<vtkPolyData> lower = OcclusionScene::JawRegion(surface, kLowerPick);
    // The tree is built over the upper jaw, and each point of the lower jaw is then looked up in
    // it.
    vtkNew<vtkCellLocator> locator;
    locator->SetDataSet(upper);
    locator->BuildLocator();
    double sum = 0;
    for (vtkIdType i = 0; i < lower->GetNumberOfPoints(); ++i) {
      double p[3], closest[3], dist2 = 0;
      lower->GetPoint(i, p);
      vtkIdType cell = -1;
      int sub = 0;
      // The search yields squared distances, so a hit adds at most 6 * 6 = 36, and one at 2 mm
      // adds 4. A point with nothing within 6 mm adds 49, which stays above every hit.
      sum += locator->FindClosestPointWithinRadius(p, 6.0, closest, cell, sub, dist2) ? dist2 : 49;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_OcclusionSetup_PlainVtk)->Unit(benchmark::kMillisecond)->UseRealTime();

void Airway(benchmark::State& state, bool serial) {
  vtkImageData* volume = benchdata::DemoPhantomVolume();
  // The landmarks come from a model with the same grid and second argument as the demo volume, so
  // the position fits its voxels. If no landmark had this name, the seed would stay at the origin.
  double seed[3] = {0, 0, 0};
  for (const PhantomLandmark& mark : PhantomModel(benchdata::kDemoGrid, 1).Landmarks())
    if (mark.name == "airway") seed[0] = mark.xMm, seed[1] = mark.yMm, seed[2] = mark.zMm;
  // The accepted range starts at the volume's smallest value, so only kAirHigh limits it in
  // practice.
  const short low = static_cast<short>(volume->GetScalarRange()[0]);
  for (auto _ : state) {
    // A new segmenter per pass keeps earlier results out, and the threading choice is set before
    // the extraction that is to use it.
    VolumeSegmenter segmenter(volume);
    segmenter.SerialLevelSet = serial;
    benchmark::DoNotOptimize(segmenter.ExtractFromSeed(seed, low, kAirHigh, kFill));
  }
}

void BM_Airway_Ours(benchmark::State& state) { Airway(state, false); }
void BM_Airway_Plain(benchmark::State& state) { Airway(state, true); }
BENCHMARK(BM_Airway_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Airway_Plain)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
