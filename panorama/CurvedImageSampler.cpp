#include "panorama/CurvedImageSampler.h"

#include <vtkImageData.h>
#include <vtkMath.h>
#include <vtkPoints.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "data/VolumeScalarType.h"
#include "panorama/PanGeometry.h"
#include "platform/core/Threads.h"
#include "platform/core/VolumeLock.h"

namespace {

// VTK's structured-coordinate search counts a point within 1e-6 mm outside a face as on it.
constexpr double kFaceTolerance = 1e-6;
// Below this many samples the threads cost more than they save.
constexpr long long kParallelSamples = 1 << 14;

/// The volume as the samplers read it: voxel (i, j, k) at data[i + j dx + k dx dy].
template <typename T>
struct Grid {
  const T* data = nullptr;
  int dim[3] = {0, 0, 0};
  double origin[3] = {0, 0, 0};  ///< world position of voxel (0, 0, 0)
  double spacing[3] = {1, 1, 1};
  long long inc[3] = {0, 0, 0};
};

template <typename T>
Grid<T> MakeGrid(vtkImageData* volume) {
  Grid<T> g;
  g.data = static_cast<const T*>(volume->GetScalarPointer());
  volume->GetDimensions(g.dim);
  volume->GetSpacing(g.spacing);
  const int* extent = volume->GetExtent();
  const double* origin = volume->GetOrigin();
  for (int k = 0; k < 3; ++k) g.origin[k] = origin[k] + extent[2 * k] * g.spacing[k];
  g.inc[0] = 1;
  g.inc[1] = g.dim[0];
  g.inc[2] = static_cast<long long>(g.dim[0]) * g.dim[1];
  return g;
}

/// One axis of the cell search: false outside; else the cell's lower index and the fraction.
inline bool LocateAxis(double index, int dim, double spacing, int& cell, double& fraction) {
  if (index >= 0 && index < dim - 1) {  // the common case: strictly inside
    cell = static_cast<int>(index);
    fraction = index - cell;
    return true;
  }
  if (dim <= 1) {
    cell = 0;
    fraction = 0;
    return std::fabs(index * spacing) <= kFaceTolerance;
  }
  const double lower = std::floor(index);
  if (lower < 0) {
    if (-index * spacing > kFaceTolerance) return false;
    cell = 0;
    fraction = 0;
    return true;
  }
  if (lower >= dim - 1) {
    if ((index - (dim - 1)) * spacing > kFaceTolerance) return false;
    cell = dim - 2;
    fraction = 1;
    return true;
  }
  cell = static_cast<int>(lower);
  fraction = index - lower;
  return true;
}

/// Continuous volume index of every column's row 0 and the index step per row.
struct ColumnStarts {
  std::vector<double> start;  ///< 3 per column
  double rowStep[3] = {0, 0, 0};
};

template <typename T>
ColumnStarts MakeColumnStarts(const Grid<T>& g, vtkPoints* curve, const CurvedImageFrame& frame) {
  ColumnStarts c;
  const vtkIdType w = curve->GetNumberOfPoints();
  c.start.resize(static_cast<size_t>(w) * 3);
  for (vtkIdType i = 0; i < w; ++i) {
    double q[3];
    curve->GetPoint(i, q);
    for (int k = 0; k < 3; ++k)
      c.start[3 * i + k] = (q[k] - frame.shift[k] - g.origin[k]) / g.spacing[k];
  }
  for (int k = 0; k < 3; ++k) c.rowStep[k] = frame.step[k] / g.spacing[k];
  return c;
}

void PrepareOutput(vtkImageData* output, int type, int w, int h, double sx, double sy) {
  output->Initialize();
  output->SetOrigin(0, 0, 0);
  output->SetSpacing(static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(sy));
  if (w > 0 && h > 0) {
    output->SetDimensions(w, h, 1);
    output->AllocateScalars(type, 1);
  }
}

/// Runs row(j) for j = 0 .. rows-1, on the usable CPUs when the image is large. Rows are handed
/// out a few at a time: on a busy machine a thread that lost its core does not hold up the rest.
template <typename Row>
void ForEachRow(int rows, long long samples, Row&& row) {
  const int threads = samples >= kParallelSamples ? plat::UsableCpuCount() : 1;
#pragma omp parallel for num_threads(threads) schedule(dynamic, 4) if (threads > 1)
  for (int j = 0; j < rows; ++j) row(j);
}

/// One row of a nearest-voxel image.
template <typename T>
inline void SampleNearestRow(const Grid<T>& g, const ColumnStarts& c, int w, int j, T outside,
                             T* line) {
  for (int i = 0; i < w; ++i) {
    int cell[3];
    double fraction[3];
    bool inside = true;
    for (int k = 0; k < 3 && inside; ++k)
      inside = LocateAxis(c.start[3 * i + k] + j * c.rowStep[k], g.dim[k], g.spacing[k], cell[k],
                          fraction[k]);
    line[i] = inside ? g.data[cell[0] + cell[1] * g.inc[1] + cell[2] * g.inc[2]] : outside;
  }
}

/// Nearest-voxel images of several curves, each outs[l] holding W_l x rows values. Row by row
/// over all curves, so the voxels of one height stay in the cache while every curve reads them.
template <typename T>
void SampleNearest(vtkImageData* volume, const std::vector<vtkPoints*>& curves,
                   const CurvedImageFrame& frame, const std::vector<T*>& outs) {
  const Grid<T> g = MakeGrid<T>(volume);
  std::vector<ColumnStarts> starts;
  std::vector<int> widths;
  long long samples = 0;
  for (vtkPoints* curve : curves) {
    starts.push_back(MakeColumnStarts(g, curve, frame));
    widths.push_back(static_cast<int>(curve->GetNumberOfPoints()));
    samples += static_cast<long long>(widths.back()) * frame.rows;
  }
  ForEachRow(frame.rows, samples, [&](int j) {
    for (size_t l = 0; l < curves.size(); ++l)
      SampleNearestRow(g, starts[l], widths[l], j, volumetype::OutsideValue<T>(),
                       outs[l] + static_cast<long long>(j) * widths[l]);
  });
}

template <typename T>
T RoundToType(double value) {
  value = std::clamp(value, static_cast<double>(std::numeric_limits<T>::lowest()),
                     static_cast<double>(std::numeric_limits<T>::max()));
  return static_cast<T>(value >= 0 ? value + 0.5 : value - 0.5);
}

template <typename T>
void SampleTrilinear(vtkImageData* volume, vtkPoints* curve, const CurvedImageFrame& frame,
                     T* out) {
  const Grid<T> g = MakeGrid<T>(volume);
  const ColumnStarts c = MakeColumnStarts(g, curve, frame);
  const int w = static_cast<int>(curve->GetNumberOfPoints());
  // A one-voxel-thick axis has no upper neighbour: read the same voxel.
  const long long step[3] = {g.dim[0] > 1 ? g.inc[0] : 0, g.dim[1] > 1 ? g.inc[1] : 0,
                             g.dim[2] > 1 ? g.inc[2] : 0};
  ForEachRow(frame.rows, static_cast<long long>(w) * frame.rows, [&](int j) {
    T* line = out + static_cast<long long>(j) * w;
    for (int i = 0; i < w; ++i) {
      int cell[3];
      double r[3];
      bool inside = true;
      for (int k = 0; k < 3 && inside; ++k)
        inside = LocateAxis(c.start[3 * i + k] + j * c.rowStep[k], g.dim[k], g.spacing[k], cell[k],
                            r[k]);
      if (!inside) {
        line[i] = T(0);
        continue;
      }
      const T* v = g.data + cell[0] + cell[1] * g.inc[1] + cell[2] * g.inc[2];
      const double rm = 1 - r[0], sm = 1 - r[1], tm = 1 - r[2];
      const double value = rm * sm * tm * v[0] + r[0] * sm * tm * v[step[0]] +
                           rm * r[1] * tm * v[step[1]] + r[0] * r[1] * tm * v[step[0] + step[1]] +
                           rm * sm * r[2] * v[step[2]] + r[0] * sm * r[2] * v[step[0] + step[2]] +
                           rm * r[1] * r[2] * v[step[1] + step[2]] +
                           r[0] * r[1] * r[2] * v[step[0] + step[1] + step[2]];
      line[i] = RoundToType<T>(value);
    }
  });
}

bool Supported(vtkImageData* volume) {
  return volumetype::IsVolumeScalarType(volume->GetScalarType()) &&
         volume->GetNumberOfScalarComponents() == 1 && volume->GetScalarPointer() != nullptr;
}

}  // namespace

CurvedImageFrame ComputeCurvedImageFrame(vtkImageData* volume, const double n[3],
                                         const double p[3]) {
  CurvedImageFrame f;
  int dim[3];
  double spacing[3];
  volume->GetDimensions(dim);
  volume->GetSpacing(spacing);
  f.rows = static_cast<int>(std::fabs(n[0]) * dim[0] + std::fabs(n[1]) * dim[1] +
                            std::fabs(n[2]) * dim[2]);
  const double pn = vtkMath::Dot(p, n);
  for (int k = 0; k < 3; ++k) {
    f.step[k] = n[k] * spacing[k];
    f.shift[k] = pn * n[k] + (f.rows / 2.0) * f.step[k];
  }
  return f;
}

namespace {

/// Allocates the nearest sampler's output; false when there is nothing to sample.
bool PrepareNearest(vtkImageData* volume, vtkImageData* output, vtkPoints* curve,
                    const CurvedImageFrame& frame, double columnSpacing) {
  if (columnSpacing == 0) columnSpacing = MeanSegmentLength(curve);
  const int w = static_cast<int>(curve->GetNumberOfPoints());
  PrepareOutput(output, volume->GetScalarType(), w >= 2 ? w : 0, frame.rows, columnSpacing,
                volume->GetSpacing()[2]);
  return w >= 2 && frame.rows > 0;
}

void SampleNearestInto(vtkImageData* volume, const std::vector<vtkImageData*>& outputs,
                       const std::vector<vtkPoints*>& curves, const CurvedImageFrame& frame) {
  volumetype::WithVolumeType(volume->GetScalarType(), [&]<typename T>(std::type_identity<T>) {
    std::vector<T*> outs;
    for (vtkImageData* output : outputs)
      outs.push_back(static_cast<T*>(output->GetScalarPointer()));
    SampleNearest(volume, curves, frame, outs);
  });
}

}  // namespace

vtkImageData* SampleCurvedImage(vtkImageData* volume, vtkImageData* output, vtkPoints* curve,
                                const double n[3], const double p[3], double columnSpacing) {
  if (!volume || !output || !curve || !n || !p || !Supported(volume)) return nullptr;
  const CurvedImageFrame frame = ComputeCurvedImageFrame(volume, n, p);
  if (PrepareNearest(volume, output, curve, frame, columnSpacing))
    SampleNearestInto(volume, {output}, {curve}, frame);
  output->Modified();
  return output;
}

bool SampleCurvedImages(vtkImageData* volume, const std::vector<vtkImageData*>& outputs,
                        const std::vector<vtkPoints*>& curves, const double n[3], const double p[3],
                        double columnSpacing) {
  if (!volume || !n || !p || !Supported(volume) || outputs.size() != curves.size()) return false;
  for (size_t l = 0; l < outputs.size(); ++l)
    if (!outputs[l] || !curves[l]) return false;
  const CurvedImageFrame frame = ComputeCurvedImageFrame(volume, n, p);
  // VTK objects are allocated here, on the calling thread; the threads only fill them.
  std::vector<vtkImageData*> filled;
  std::vector<vtkPoints*> sampled;
  for (size_t l = 0; l < outputs.size(); ++l)
    if (PrepareNearest(volume, outputs[l], curves[l], frame, columnSpacing)) {
      filled.push_back(outputs[l]);
      sampled.push_back(curves[l]);
    }
  SampleNearestInto(volume, filled, sampled, frame);
  for (vtkImageData* output : outputs) output->Modified();
  return true;
}

vtkImageData* ProbeCurvedImage(vtkImageData* volume, vtkImageData* output, vtkPoints* curve,
                               const double n[3], const double p[3]) {
  if (!volume || !output || !curve || !n || !p || !Supported(volume)) return nullptr;
  const CurvedImageFrame frame = ComputeCurvedImageFrame(volume, n, p);
  const int w = static_cast<int>(curve->GetNumberOfPoints());
  // The mean of the W - 1 column steps and one row step per row, as CurveSegmentStats gives
  // for the probed grid of points.
  const double columnSpacing = w >= 2 ? PolylineLength(curve) / (w - 1) : 0;
  const double rowSpacing = vtkMath::Norm(frame.step);
  const int type = volume->GetScalarType();
  PrepareOutput(output, type, w >= 2 ? w : 0, frame.rows, static_cast<float>(columnSpacing),
                static_cast<float>(rowSpacing));
  if (w < 2 || frame.rows <= 0) return output;
  void* out = output->GetScalarPointer();
  {
    const plat::VolumeLockGuard lock;
    volumetype::WithVolumeType(type, [&]<typename T>(std::type_identity<T>) {
      SampleTrilinear(volume, curve, frame, static_cast<T*>(out));
    });
  }
  output->Modified();
  return output;
}
