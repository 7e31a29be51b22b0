// Panoramic images of the demo phantom (512 x 512 x 400, 0.25 mm) along a 600-point arch in the
// axial plane (400 rows): thin (trilinear) and thick (24 mm: 48 nearest layers, sigmoid
// weights). Each is timed as built here (_Ours), as plain VTK does it (_Vtk: vtkProbeFilter
// over the W x H points; thick: one probe per layer with CategoricalData on, then the
// weighting), and as a straightforward single-thread loop of the same arithmetic (_Loop).
#include <benchmark/benchmark.h>

#include <vtkCellArray.h>
#include <vtkCollection.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProbeFilter.h>
#include <vtkSmartPointer.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "basics/StudyInfo.h"
#include "panorama/CurvedImageSampler.h"
#include "panorama/PanCurveModel.h"
#include "panorama/PanGeometry.h"
#include "platform/core/Threads.h"
#include "panorama/ThickPanLayers.h"
#include "bench/BenchPhantomVolume.h"
#include "tools/PhantomModel.h"

namespace {

const PhantomGrid& kGrid = benchdata::kDemoGrid;
// Each point of the arch becomes one image column.
constexpr int kArchPoints = 600;
constexpr double kSlabMm = 24;
// The up direction and the origin go to ProbeCurvedImage, GenerateThickPan and
// ComputeCurvedImageFrame alike, so the variants sample the same image frame.
const double kUp[3] = {0, 0, 1};
const double kOrigin[3] = {0, 0, 0};

struct Scene {
  vtkSmartPointer<vtkImageData> volume = vtkSmartPointer<vtkImageData>::New();
  vtkSmartPointer<vtkPoints> arch = vtkSmartPointer<vtkPoints>::New();
};

// The first call fills the volume and the arch, and later calls return the same scene. Each
// benchmark calls this before its loop, so the filling is not timed.
const Scene& DemoScene() {
  static const Scene scene = [] {
    Scene s;
    const PhantomModel model(kGrid, 1);
    benchdata::FillPhantomVolume(model, kGrid, s.volume);
    const double half = model.ArchHalfLengthMm();
    for (int i = 0; i < kArchPoints; ++i) {
      double x, y;
      // Dividing by kArchPoints - 1 puts both ends on the arch: i = 0 gives -half and i = 599
      // gives +half.
      model.ArchToPlane(-half + 2 * half * i / (kArchPoints - 1), 0, x, y);
      s.arch->InsertNextPoint(x, y, 0);
    }
    // StudyInfo is global, so these settings stay in force for the benchmarks after the first
    // call.
    StudyInfo.PixelSpacing[0] = StudyInfo.PixelSpacing[1] = kGrid.spacingMm;
    StudyInfo.SliceThickness = kGrid.spacingMm;
    StudyInfo.Settings.PAN_GENERATION_WEIGHTED = 0;
    return s;
  }();
  return scene;
}

/// The W x H probe points of a curve, row by row, in one poly-vertex cell.
vtkSmartPointer<vtkPolyData> ProbePoints(vtkImageData* volume, vtkPoints* curve) {
  // The frame gives the number of rows, the shift from the curve to row 0 and the step between
  // rows. Pixel (i, j) is therefore curve point i minus the shift plus j steps.
  const CurvedImageFrame f = ComputeCurvedImageFrame(volume, kUp, kOrigin);
  const vtkIdType w = curve->GetNumberOfPoints();
  vtkNew<vtkPoints> points;
  points->SetNumberOfPoints(w * f.rows);
  for (int j = 0; j < f.rows; ++j)
    for (vtkIdType i = 0; i < w; ++i) {
      double c[3];
      curve->GetPoint(i, c);
      // Points are stored by row: with w = 600, column 5 of row 2 has index 1205. LoopImage writes
      // its pixels in the same order.
      points->SetPoint(j * w + i, c[0] - f.shift[0] + j * f.step[0],
                       c[1] - f.shift[1] + j * f.step[1], c[2] - f.shift[2] + j * f.step[2]);
    }
  vtkNew<vtkCellArray> cells;
  // The announced size must equal the number of ids inserted next, one for each point.
  cells->InsertNextCell(w * f.rows);
  for (vtkIdType k = 0; k < w * f.rows; ++k) cells->InsertCellPoint(k);
  auto poly = vtkSmartPointer<vtkPolyData>::New();
  poly->SetPoints(points);
  poly->SetVerts(cells);
  return poly;
}

/// Single-thread samplers of the same arithmetic, without threads or tables.
struct LoopSampler {
  // Borrowed from the volume, which must outlive the sampler. The cast is unchecked, so the
  // scalars have to be signed 16-bit.
  const std::int16_t* v;
  int dim[3];
  double origin[3], spacing[3];
  explicit LoopSampler(vtkImageData* volume) {
    v = static_cast<const std::int16_t*>(volume->GetScalarPointer());
    volume->GetDimensions(dim);
    volume->GetOrigin(origin);
    volume->GetSpacing(spacing);
  }
  // Turns a world point into a cell index and the fraction r inside that cell, or returns false
  // outside the volume. A point up to 1e-6 mm beyond an edge still counts as inside.
  bool Locate(const double x[3], int cell[3], double r[3]) const {
    for (int a = 0; a < 3; ++a) {
      const double c = (x[a] - origin[a]) / spacing[a];
      if (c < -1e-6 / spacing[a] || c > dim[a] - 1 + 1e-6 / spacing[a]) return false;
      // The cell stops at dim - 2 so that cell + 1 is always a valid index for the corner reads,
      // which needs at least two voxels along each axis. With dim = 512, c = 511 gives cell 510
      // and r = 1, while c = 10.25 gives cell 10 and r = 0.25.
      cell[a] = std::min(static_cast<int>(std::floor(std::max(c, 0.0))), dim[a] - 2);
      r[a] = std::max(c, 0.0) - cell[a];
    }
    return true;
  }
  // x runs fastest, then y, then z. The products are computed as long long so that a large volume
  // cannot overflow int. The indices are not checked here; LoopImage gets them from Locate.
  std::int16_t At(int i, int j, int k) const {
    return v[i + static_cast<long long>(dim[0]) * (j + static_cast<long long>(dim[1]) * k)];
  }
};

void LoopImage(vtkImageData* volume, vtkPoints* curve, bool nearest,
               std::vector<std::int16_t>& out) {
  const LoopSampler s(volume);
  const CurvedImageFrame f = ComputeCurvedImageFrame(volume, kUp, kOrigin);
  const vtkIdType w = curve->GetNumberOfPoints();
  // assign sets the size anew but keeps the capacity, so repeated calls with the same image size
  // do not allocate again.
  out.assign(static_cast<size_t>(w) * f.rows, 0);
  for (int j = 0; j < f.rows; ++j)
    for (vtkIdType i = 0; i < w; ++i) {
      double c[3], x[3], r[3];
      int cell[3];
      curve->GetPoint(i, c);
      for (int a = 0; a < 3; ++a) x[a] = c[a] - f.shift[a] + j * f.step[a];
      // The value for a pixel outside the volume, which stays when Locate returns false: -1024 for
      // a thick layer and 0 for the thin image.
      std::int16_t value = nearest ? -1024 : 0;
      if (s.Locate(x, cell, r)) {
        if (nearest) {
          value = s.At(cell[0], cell[1], cell[2]);
        } else {
          double sum = 0;
          for (int corner = 0; corner < 8; ++corner) {
            // The three bits of corner choose the lower or upper neighbour on each axis. Corner 5
            // is binary 101, so u = 1, vv = 0 and ww = 1; with r = (0.25, 0.5, 0.5) its weight is
            // 0.25 * 0.5 * 0.5 = 0.0625. The eight weights add up to 1.
            const int u = corner & 1, vv = (corner >> 1) & 1, ww = (corner >> 2) & 1;
            sum += (u ? r[0] : 1 - r[0]) * (vv ? r[1] : 1 - r[1]) * (ww ? r[2] : 1 - r[2]) *
                   s.At(cell[0] + u, cell[1] + vv, cell[2] + ww);
          }
          // The cast cuts towards zero, so half is added or subtracted first: 2.5 becomes 3 and
          // -2.5 becomes -3.
          value = static_cast<std::int16_t>(sum >= 0 ? sum + 0.5 : sum - 0.5);
        }
      }
      out[j * w + i] = value;
    }
}

/// The sigmoid weighting of layers, one pixel and one layer at a time.
void LoopWeighting(const std::vector<const std::int16_t*>& layers, size_t pixels,
                   std::vector<std::int16_t>& pan, std::vector<std::int16_t>& max) {
  const int count = static_cast<int>(layers.size());
  pan.assign(pixels, 0);
  max.assign(pixels, 0);
  for (int l = 0; l < count; ++l)
    for (size_t p = 0; p < pixels; ++p) {
      const std::int16_t v = layers[l][p];
      const float w = SigmoidLayerWeight(count, v);
      // The running sum is kept in pan as a 16-bit integer, so the fraction is dropped after each
      // layer: 20 plus a weighted 10.7 is stored as 30. Summing in float and converting once at
      // the end would give other pixels.
      const float sum = static_cast<float>(v) * w + (l ? static_cast<float>(pan[p]) : 0.0f);
      // The clamp comes before the cast, because converting a float outside the 16-bit range is
      // undefined. A sum of 40000 is stored as 32767.
      pan[p] = static_cast<std::int16_t>(std::clamp(sum, -32768.0f, 32767.0f));
      // Layer 0 sets the maximum instead of being compared with the initial 0; otherwise a pixel
      // with only negative values, such as -1000 and -200, would end at 0 and not at -200.
      max[p] = l ? std::max(max[p], v) : v;
    }
}

void BM_PanThin_Ours(benchmark::State& state) {
  const Scene& s = DemoScene();
  vtkNew<vtkImageData> image;
  // The same image object receives the result of each pass.
  for (auto _ : state) ProbeCurvedImage(s.volume, image, s.arch, kUp, kOrigin);
  state.counters["threads"] = plat::UsableCpuCount();
}
BENCHMARK(BM_PanThin_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PanThin_Vtk(benchmark::State& state) {
  const Scene& s = DemoScene();
  for (auto _ : state) {
    vtkNew<vtkProbeFilter> probe;
    // The probe points are built inside the loop, so their cost is part of the measured time.
    probe->SetInputData(ProbePoints(s.volume, s.arch));
    probe->SetSourceData(s.volume);
    probe->Update();
    benchmark::DoNotOptimize(probe->GetOutput()->GetPointData()->GetScalars());
  }
}
BENCHMARK(BM_PanThin_Vtk)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PanThin_Loop(benchmark::State& state) {
  const Scene& s = DemoScene();
  std::vector<std::int16_t> out;
  for (auto _ : state) LoopImage(s.volume, s.arch, false, out);
}
BENCHMARK(BM_PanThin_Loop)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PanThick_Ours(benchmark::State& state) {
  const Scene& s = DemoScene();
  PanCurveModel model;
  for (auto _ : state) {
    // The offset curves are rebuilt in each pass, so the time covers both them and the image.
    model.BuildOffsetCurves(s.arch, kSlabMm, kUp);
    model.GenerateThickPan(s.volume, s.arch, kUp, kOrigin);
  }
  state.counters["layers"] = model.LayerImages()->GetNumberOfItems();
  state.counters["threads"] = plat::UsableCpuCount();
}
BENCHMARK(BM_PanThick_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PanThick_Vtk(benchmark::State& state) {
  const Scene& s = DemoScene();
  PanCurveModel model;
  // The curves are built once, before the timing; the loop only reads them.
  model.BuildOffsetCurves(s.arch, kSlabMm, kUp);
  const int count = model.OffsetCurves3D()->GetNumberOfItems();
  std::vector<std::int16_t> pan, max;
  for (auto _ : state) {
    // These references keep each layer's scalars alive after its probe ends with the inner loop's
    // pass. The raw pointers in values point into them and are used by LoopWeighting.
    std::vector<vtkSmartPointer<vtkDataArray>> layers;
    std::vector<const std::int16_t*> values;
    for (int l = 0; l < count; ++l) {
      vtkNew<vtkProbeFilter> probe;
      probe->SetInputData(ProbePoints(
          s.volume, vtkPoints::SafeDownCast(model.OffsetCurves3D()->GetItemAsObject(l))));
      probe->SetSourceData(s.volume);
      probe->CategoricalDataOn();
      probe->Update();
      layers.push_back(probe->GetOutput()->GetPointData()->GetScalars());
      values.push_back(static_cast<const std::int16_t*>(layers.back()->GetVoidPointer(0)));
    }
    // The pixel count comes from the first layer and is applied to all of them, so there must be
    // at least one layer and none may be smaller than the first.
    LoopWeighting(values, static_cast<size_t>(layers.front()->GetNumberOfTuples()), pan, max);
    benchmark::DoNotOptimize(pan.data());
  }
}
BENCHMARK(BM_PanThick_Vtk)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PanThick_Loop(benchmark::State& state) {
  const Scene& s = DemoScene();
  PanCurveModel model;
  model.BuildOffsetCurves(s.arch, kSlabMm, kUp);
  const int count = model.OffsetCurves3D()->GetNumberOfItems();
  // One buffer per layer, kept across the iterations so that later passes reuse its memory.
  std::vector<std::vector<std::int16_t>> layers(count);
  std::vector<std::int16_t> pan, max;
  for (auto _ : state) {
    std::vector<const std::int16_t*> values;
    for (int l = 0; l < count; ++l) {
      LoopImage(s.volume, vtkPoints::SafeDownCast(model.OffsetCurves3D()->GetItemAsObject(l)), true,
                layers[l]);
      // The pointer is taken after LoopImage has filled the buffer, because its assign may move
      // the storage.
      values.push_back(layers[l].data());
    }
    LoopWeighting(values, layers.front().size(), pan, max);
    benchmark::DoNotOptimize(pan.data());
  }
}
BENCHMARK(BM_PanThick_Loop)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
