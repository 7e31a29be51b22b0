#include "workspaces/slab/SlabMean.h"

#include "data/VolumeScalarType.h"
#include "platform/core/Threads.h"
#include "platform/core/VolumeLock.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkImageReslice.h>
#include <vtkInformation.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkStreamingDemandDrivenPipeline.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <vector>

namespace {

/// vtkImageReslice whose input-index matrix can be read after UpdateInformation, so the pass
/// maps output pixels to voxels with the very numbers the filter itself would use.
class IndexMatrixReslice : public vtkImageReslice {
 public:
  static IndexMatrixReslice* New();
  vtkTypeMacro(IndexMatrixReslice, vtkImageReslice);
  const vtkMatrix4x4* IndexMatrixOfLastInformation() const { return this->IndexMatrix; }

 protected:
  IndexMatrixReslice() = default;
  ~IndexMatrixReslice() override = default;

 private:
  IndexMatrixReslice(const IndexMatrixReslice&) = delete;
  void operator=(const IndexMatrixReslice&) = delete;
};
vtkStandardNewMacro(IndexMatrixReslice);

/// The fixed-point rounding of VTK's interpolators (36.16 bits, half-bit tolerance).
inline int ResliceRound(double x) {
  x += 103079215104.5 + 7.62939453125e-06;
  return static_cast<int>(static_cast<long long>(x) - 103079215104LL);
}

/// Runs rowWork(scratch, row) for every row on the usable CPUs, rows handed out a few at a time so
/// a thread that lost its core on a busy machine does not hold up the rest. Plain threads, not
/// OpenMP: its spinning workers slow everything else down on a shared machine.
template <typename RowWork>
void ForEachRow(int rows, int rowLength, RowWork&& rowWork) {
  constexpr int kChunk = 4;
  const int threads = std::min(plat::UsableCpuCount(), (rows + kChunk - 1) / kChunk);
  std::atomic<int> next{0};
  plat::RunOnThreads(threads, [&] {
    std::vector<float> scratch(rowLength);
    for (int begin = next.fetch_add(kChunk); begin < rows; begin = next.fetch_add(kChunk))
      for (int row = begin; row < std::min(rows, begin + kChunk); ++row) rowWork(scratch, row);
  });
}

/// Row-wise mapping of one plane: input index = origin + v * yAxis + u * xAxis.
struct PlaneMap {
  double origin[3];
  double xAxis[3];
  double yAxis[3];
};

/// The volume as the pass reads it, and the value it takes outside.
template <typename T>
struct Voxels {
  const T* data;
  int dims[3];
  int firstIndex[3];
  vtkIdType increments[3];
  float outside = volumetype::OutsideValue<T>();
};

/// Index of one axis of the voxel a point rounds to, or -1 outside the volume.
template <typename T>
inline int AxisIndex(const Voxels<T>& v, int axis, double coordinate) {
  const int i = ResliceRound(coordinate) - v.firstIndex[axis];
  return (i >= 0 && i < v.dims[axis]) ? i : -1;
}

/// True when each input axis follows at most one output axis (the three standard views): the
/// voxel offset then splits into a part per output column and a part per output row.
bool IsSeparable(const PlaneMap& map) {
  for (int r = 0; r < 3; ++r)
    if (map.xAxis[r] != 0 && map.yAxis[r] != 0) return false;
  return true;
}

constexpr vtkIdType kOutside = -1;

/// Per plane, the voxel offset contributed by each output column and by each output row
/// (kOutside where that axis leaves the volume). Each input axis is rounded from exactly the
/// value the general path computes, as the terms of the other output axis are exact zeros.
struct SeparableTables {
  std::vector<vtkIdType> column;  // plane * size + u
  std::vector<vtkIdType> row;     // plane * size + v
};

template <typename T>
SeparableTables BuildTables(const Voxels<T>& v, const std::vector<PlaneMap>& maps, int size) {
  const int n = static_cast<int>(maps.size());
  SeparableTables t{std::vector<vtkIdType>(static_cast<size_t>(n) * size, 0),
                    std::vector<vtkIdType>(static_cast<size_t>(n) * size, 0)};
  for (int i = 0; i < n; ++i) {
    const PlaneMap& map = maps[i];
    for (int r = 0; r < 3; ++r) {
      const bool byColumn = map.xAxis[r] != 0;
      const bool byRow = map.yAxis[r] != 0;
      for (int k = 0; k < size; ++k) {
        double coordinate = map.origin[r];
        if (byColumn) coordinate = map.origin[r] + k * map.xAxis[r];
        if (byRow) coordinate = map.origin[r] + k * map.yAxis[r];
        const int index = AxisIndex(v, r, coordinate);
        // An axis that follows neither output axis is charged to the rows.
        vtkIdType& cell = byColumn ? t.column[i * size + k] : t.row[i * size + k];
        if (cell == kOutside) continue;
        cell = index < 0 ? kOutside : cell + index * v.increments[r];
      }
    }
  }
  return t;
}

template <typename T>
void StoreMean(const float* sum, int size, float divisor, T* target) {
  for (int u = 0; u < size; ++u) target[u] = static_cast<T>(sum[u] / divisor);
}

/// The columns of one plane that lie inside the volume, and their spacing in memory when it is
/// constant (0 when not), so the common case reads a plain run of voxels.
struct ColumnRun {
  int first = 0;
  int last = -1;
  vtkIdType stride = 0;
};

std::vector<ColumnRun> FindColumnRuns(const SeparableTables& t, int planes, int size) {
  std::vector<ColumnRun> runs(planes);
  for (int i = 0; i < planes; ++i) {
    const vtkIdType* columns = &t.column[static_cast<size_t>(i) * size];
    ColumnRun& run = runs[i];
    int u = 0;
    while (u < size && columns[u] == kOutside) ++u;
    run.first = u;
    while (u < size && columns[u] != kOutside) ++u;
    run.last = u - 1;
    for (; u < size; ++u)
      if (columns[u] != kOutside) run.last = size;  // inside again after a gap: no plain run
    if (run.last >= size || run.last < run.first) {
      run.stride = 0;
      continue;
    }
    run.stride = run.last > run.first ? columns[run.first + 1] - columns[run.first] : 1;
    for (int k = run.first; k <= run.last; ++k)
      if (columns[k] != columns[run.first] + (k - run.first) * run.stride) run.stride = 0;
  }
  return runs;
}

/// Adds one plane's row to sum: the outside value outside, the voxels inside.
template <typename T>
void AddPlaneRow(const T* base, float outside, const vtkIdType* columns, const ColumnRun& run,
                 int size, float* sum) {
  if (run.stride == 0 && run.last >= run.first) {
    for (int u = 0; u < size; ++u) sum[u] += columns[u] == kOutside ? outside : base[columns[u]];
    return;
  }
  const int first = std::min(run.first, size);
  for (int u = 0; u < first; ++u) sum[u] += outside;
  if (run.last >= run.first) {
    const T* voxel = base + columns[run.first];
    const int count = run.last - run.first + 1;
    float* target = sum + run.first;
    if (run.stride == 1) {
      for (int k = 0; k < count; ++k) target[k] += voxel[k];
    } else {
      for (int k = 0; k < count; ++k) target[k] += voxel[k * run.stride];
    }
  }
  for (int u = std::max(run.last + 1, first); u < size; ++u) sum[u] += outside;
}

/// Axis-aligned planes: voxel offsets come from the tables. Rows are summed plane by plane, or
/// pixel by pixel when the planes lie next to each other in memory (the sagittal view), so the
/// reads stay sequential; either way each pixel adds its planes in order.
template <typename T>
void SeparableMean(const Voxels<T>& v, const std::vector<PlaneMap>& maps, int size, T* result) {
  const int n = static_cast<int>(maps.size());
  const SeparableTables t = BuildTables(v, maps, size);
  const float divisor = static_cast<float>(n);
  // Compare the step between planes with the step between columns, where both are inside.
  bool planesAdjacent = false;
  int insideRow = 0;
  while (insideRow < size && (t.row[insideRow] == kOutside || t.row[size + insideRow] == kOutside))
    ++insideRow;
  int insideColumn = 0;
  while (insideColumn + 1 < size &&
         (t.column[insideColumn] == kOutside || t.column[insideColumn + 1] == kOutside ||
          t.column[size + insideColumn] == kOutside))
    ++insideColumn;
  if (n > 1 && insideRow < size && insideColumn + 1 < size) {
    const vtkIdType planeStride =
        std::llabs((t.row[size + insideRow] + t.column[size + insideColumn]) -
                   (t.row[insideRow] + t.column[insideColumn]));
    planesAdjacent = planeStride < std::llabs(t.column[insideColumn + 1] - t.column[insideColumn]);
  }
  if (planesAdjacent) {
    // Tables by pixel, planes innermost, so each pixel reads its planes' offsets in a row.
    std::vector<vtkIdType> columnsByPixel(static_cast<size_t>(size) * n);
    for (int i = 0; i < n; ++i)
      for (int u = 0; u < size; ++u)
        columnsByPixel[static_cast<size_t>(u) * n + i] = t.column[i * size + u];
    // A pixel whose planes share one column offset reads them as a plain run when the row's
    // planes are evenly spaced; eight such pixels are summed side by side.
    std::vector<char> sharedColumn(size, 1);
    for (int u = 0; u < size; ++u) {
      const vtkIdType* columns = &columnsByPixel[static_cast<size_t>(u) * n];
      for (int i = 0; i < n; ++i)
        if (columns[i] == kOutside || columns[i] != columns[0]) sharedColumn[u] = 0;
    }
    ForEachRow(size, size, [&](std::vector<float>& sum, int row) {
      std::vector<vtkIdType> rows(n);
      for (int i = 0; i < n; ++i) rows[i] = t.row[i * size + row];
      const vtkIdType planeStride = n > 1 ? rows[1] - rows[0] : 0;
      bool evenRow = true;
      for (int i = 0; i < n; ++i)
        if (rows[i] == kOutside || rows[i] != rows[0] + i * planeStride) evenRow = false;
      constexpr int kBlock = 8;
      int u = 0;
      while (u < size) {
        bool plain = evenRow && u + kBlock <= size;
        for (int k = 0; plain && k < kBlock; ++k) plain = sharedColumn[u + k] != 0;
        if (plain) {
          const T* runs[kBlock];
          for (int k = 0; k < kBlock; ++k)
            runs[k] = v.data + rows[0] + columnsByPixel[static_cast<size_t>(u + k) * n];
          float block[kBlock] = {};
          for (int i = 0; i < n; ++i) {
            const vtkIdType offset = i * planeStride;
            for (int k = 0; k < kBlock; ++k) block[k] += runs[k][offset];
          }
          for (int k = 0; k < kBlock; ++k) sum[u + k] = block[k];
          u += kBlock;
          continue;
        }
        const vtkIdType* columns = &columnsByPixel[static_cast<size_t>(u) * n];
        float total = 0.0f;
        for (int i = 0; i < n; ++i) {
          const vtkIdType r = rows[i];
          const vtkIdType c = columns[i];
          total += (r == kOutside || c == kOutside) ? v.outside : v.data[r + c];
        }
        sum[u] = total;
        ++u;
      }
      StoreMean(sum.data(), size, divisor, result + static_cast<size_t>(row) * size);
    });
    return;
  }
  const std::vector<ColumnRun> runs = FindColumnRuns(t, n, size);
  ForEachRow(size, size, [&](std::vector<float>& sum, int row) {
    std::fill(sum.begin(), sum.end(), 0.0f);
    for (int i = 0; i < n; ++i) {
      const vtkIdType r = t.row[i * size + row];
      if (r == kOutside) {
        for (int u = 0; u < size; ++u) sum[u] += v.outside;
        continue;
      }
      AddPlaneRow(v.data + r, v.outside, &t.column[static_cast<size_t>(i) * size], runs[i], size,
                  sum.data());
    }
    StoreMean(sum.data(), size, divisor, result + static_cast<size_t>(row) * size);
  });
}

/// Any orientation: every pixel of every plane is mapped as vtkImageReslice maps it.
template <typename T>
void GeneralMean(const Voxels<T>& v, const std::vector<PlaneMap>& maps, int size, T* result) {
  const int n = static_cast<int>(maps.size());
  const float divisor = static_cast<float>(n);
  ForEachRow(size, size, [&](std::vector<float>& sum, int row) {
    std::fill(sum.begin(), sum.end(), 0.0f);
    for (int i = 0; i < n; ++i) {
      const PlaneMap& map = maps[i];
      double start[3];
      for (int r = 0; r < 3; ++r) start[r] = map.origin[r] + row * map.yAxis[r];
      for (int u = 0; u < size; ++u) {
        const int ix = AxisIndex(v, 0, start[0] + u * map.xAxis[0]);
        const int iy = AxisIndex(v, 1, start[1] + u * map.xAxis[1]);
        const int iz = AxisIndex(v, 2, start[2] + u * map.xAxis[2]);
        sum[u] += (ix < 0 || iy < 0 || iz < 0)
                      ? v.outside
                      : v.data[ix * v.increments[0] + iy * v.increments[1] + iz * v.increments[2]];
      }
    }
    StoreMean(sum.data(), size, divisor, result + static_cast<size_t>(row) * size);
  });
}

}  // namespace

bool ComputeSlabMean(vtkImageData* volume, const SlabPlanes& planes, vtkImageData* out) {
  if (!volume || !out || planes.count < 1 || planes.extentMax < 0) return false;
  vtkDataArray* scalars = volume->GetPointData()->GetScalars();
  if (!scalars || !volumetype::IsVolumeScalarType(scalars->GetDataType()) ||
      scalars->GetNumberOfComponents() != 1)
    return false;

  plat::VolumeLockGuard lock;
  const int n = planes.count;
  const int size = planes.extentMax + 1;
  std::vector<PlaneMap> maps(n);
  double outOrigin[3] = {0, 0, 0};
  double outSpacing[3] = {1, 1, 1};
  vtkNew<IndexMatrixReslice> reslice;
  reslice->SetInputData(volume);
  reslice->SetOutputDimensionality(2);
  reslice->SetOutputExtent(0, planes.extentMax, 0, planes.extentMax, 0, 0);
  reslice->SetResliceAxesDirectionCosines(planes.x, planes.y, planes.z);
  for (int i = 0; i < n; ++i) {
    reslice->SetResliceAxesOrigin(planes.start[0] + i * planes.step[0],
                                  planes.start[1] + i * planes.step[1],
                                  planes.start[2] + i * planes.step[2]);
    reslice->UpdateInformation();
    const vtkMatrix4x4* m = reslice->IndexMatrixOfLastInformation();
    if (!m) return false;
    for (int r = 0; r < 3; ++r) {
      // Output z index is 0, so the filter's start point is the matrix's translation exactly.
      maps[i].origin[r] = m->GetElement(r, 3);
      maps[i].xAxis[r] = m->GetElement(r, 0);
      maps[i].yAxis[r] = m->GetElement(r, 1);
    }
    if (i == 0) {
      vtkInformation* info = reslice->GetOutputInformation(0);
      info->Get(vtkDataObject::ORIGIN(), outOrigin);
      info->Get(vtkDataObject::SPACING(), outSpacing);
    }
  }

  int ext[6];
  volume->GetExtent(ext);
  vtkIdType increments[3];
  volume->GetIncrements(increments);
  out->Initialize();
  out->SetExtent(0, planes.extentMax, 0, planes.extentMax, 0, 0);
  out->SetOrigin(outOrigin);
  out->SetSpacing(outSpacing);
  out->AllocateScalars(scalars->GetDataType(), 1);

  bool separable = true;
  for (const PlaneMap& map : maps) separable = separable && IsSeparable(map);
  volumetype::WithVolumeType(scalars->GetDataType(), [&]<typename T>(std::type_identity<T>) {
    const Voxels<T> voxels{static_cast<const T*>(volume->GetScalarPointer()),
                           {ext[1] - ext[0] + 1, ext[3] - ext[2] + 1, ext[5] - ext[4] + 1},
                           {ext[0], ext[2], ext[4]},
                           {increments[0], increments[1], increments[2]}};
    T* result = static_cast<T*>(out->GetScalarPointer());
    if (separable)
      SeparableMean(voxels, maps, size, result);
    else
      GeneralMean(voxels, maps, size, result);
  });
  return true;
}
