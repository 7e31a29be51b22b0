// A 20 mm slab (80 planes at 0.25 mm) of the demo phantom (512 x 512 x 400 signed 16-bit), axial
// and sagittal, 512 x 512 output: our one-pass mean (_Ours) against vtkImageReslice's own slab
// mode (_VtkSlab: mean of 80 slices, nearest, same axes and extent, its default threads).
#include <benchmark/benchmark.h>

#include <vtkImageData.h>
#include <vtkImageReslice.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include "bench/BenchPhantomVolume.h"
#include "workspaces/slab/SlabMean.h"

namespace {

const PhantomGrid& kGrid = benchdata::kDemoGrid;
constexpr int kPlanes = 80;
// Extents include both ends, so 0 to 511 gives 512 pixels along each side.
constexpr int kExtentMax = 511;

// Unit directions in volume coordinates: x and y span the output image, z runs through the slab.
// Both sets below are right-handed; for the sagittal one, (0,1,0) x (0,0,1) = (1,0,0).
struct Orientation {
  double x[3], y[3], z[3];
};
constexpr Orientation kAxial{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
constexpr Orientation kSagittal{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};

vtkImageData* DemoVolume() { return benchdata::DemoPhantomVolume(); }

/// The volume's centre: the cross point of the benchmark.
void Centre(vtkImageData* volume, double centre[3]) {
  double bounds[6];
  volume->GetBounds(bounds);
  for (int i = 0; i < 3; ++i) centre[i] = 0.5 * (bounds[2 * i] + bounds[2 * i + 1]);
}

void SlabOurs(benchmark::State& state, const Orientation& o) {
  // The first use builds the phantom, so it is fetched before the timed loop.
  vtkImageData* volume = DemoVolume();
  double centre[3];
  Centre(volume, centre);
  SlabPlanes planes;
  planes.count = kPlanes;
  planes.extentMax = kExtentMax;
  for (int i = 0; i < 3; ++i) {
    planes.x[i] = o.x[i];
    planes.y[i] = o.y[i];
    planes.z[i] = o.z[i];
    planes.step[i] = kGrid.spacingMm * o.z[i];
    // Puts the planes evenly about the centre. With 80 planes 0.25 mm apart there are 79 gaps, so
    // the first lies 79 * 0.25 / 2 = 9.875 mm before the centre and the last as far beyond it.
    planes.start[i] = centre[i] - (kPlanes - 1) * planes.step[i] / 2;
  }
  // One output image serves all passes, as the reslice filter in SlabVtk also lives across its
  // loop.
  vtkNew<vtkImageData> slab;
  for (auto _ : state) {
    if (!ComputeSlabMean(volume, planes, slab)) state.SkipWithError("slab mean failed");
    benchmark::DoNotOptimize(slab->GetScalarPointer());
  }
}

void SlabVtk(benchmark::State& state, const Orientation& o) {
  vtkImageData* volume = DemoVolume();
  double centre[3];
  Centre(volume, centre);
  vtkNew<vtkImageReslice> reslice;
  reslice->SetInputData(volume);
  reslice->SetOutputDimensionality(2);
  reslice->SetBackgroundColor(-1024, -1024, -1024, -1024);
  reslice->SetOutputExtent(0, kExtentMax, 0, kExtentMax, 0, 0);
  reslice->SetResliceAxesDirectionCosines(o.x, o.y, o.z);
  // The centre itself is passed here, whereas SlabOurs passes the position of its first plane.
  reslice->SetResliceAxesOrigin(centre);
  reslice->SetInterpolationModeToNearestNeighbor();
  reslice->SetSlabModeToMean();
  reslice->SetSlabNumberOfSlices(kPlanes);
  for (auto _ : state) {
    // Without this the filter would count its output as up to date after the first pass, and the
    // later Updates would measure nothing.
    reslice->Modified();
    reslice->Update();
    benchmark::DoNotOptimize(reslice->GetOutput()->GetScalarPointer());
  }
}

void BM_Slab_Axial_Ours(benchmark::State& state) { SlabOurs(state, kAxial); }
void BM_Slab_Axial_VtkSlab(benchmark::State& state) { SlabVtk(state, kAxial); }
void BM_Slab_Sagittal_Ours(benchmark::State& state) { SlabOurs(state, kSagittal); }
void BM_Slab_Sagittal_VtkSlab(benchmark::State& state) { SlabVtk(state, kSagittal); }

}  // namespace

BENCHMARK(BM_Slab_Axial_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Slab_Axial_VtkSlab)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Slab_Sagittal_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Slab_Sagittal_VtkSlab)->Unit(benchmark::kMillisecond)->UseRealTime();
