#include "workspaces/slab/SlabMean.h"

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

#include <sched.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

constexpr short kOutsideValue = -1024;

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

/// CPUs this process may run on (hardware_concurrency ignores taskset masks).
int UsableCpuCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

/// Row-wise mapping of one plane: input index = origin + v * yAxis + u * xAxis.
struct PlaneMap {
  double origin[3];
  double xAxis[3];
  double yAxis[3];
};

}  // namespace

bool ComputeSlabMean(vtkImageData* volume, const SlabPlanes& planes, vtkImageData* out) {
  if (!volume || !out || planes.count < 1 || planes.extentMax < 0) return false;
  vtkDataArray* scalars = volume->GetPointData()->GetScalars();
  if (!scalars || scalars->GetDataType() != VTK_SHORT || scalars->GetNumberOfComponents() != 1)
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
  const int dimX = ext[1] - ext[0] + 1;
  const int dimY = ext[3] - ext[2] + 1;
  const int dimZ = ext[5] - ext[4] + 1;
  vtkIdType inc[3];
  volume->GetIncrements(inc);
  const short* voxels = static_cast<const short*>(volume->GetScalarPointer());

  out->Initialize();
  out->SetExtent(0, planes.extentMax, 0, planes.extentMax, 0, 0);
  out->SetOrigin(outOrigin);
  out->SetSpacing(outSpacing);
  out->AllocateScalars(VTK_SHORT, 1);
  short* result = static_cast<short*>(out->GetScalarPointer());
  const float divisor = static_cast<float>(n);

  const int threads = UsableCpuCount();
#pragma omp parallel num_threads(threads) if (threads > 1)
  {
    std::vector<float> sum(size);
#pragma omp for schedule(dynamic, 4)
    for (int v = 0; v < size; ++v) {
      std::fill(sum.begin(), sum.end(), 0.0f);
      for (int i = 0; i < n; ++i) {
        const PlaneMap& map = maps[i];
        double row[3];
        for (int r = 0; r < 3; ++r) row[r] = map.origin[r] + v * map.yAxis[r];
        for (int u = 0; u < size; ++u) {
          const int ix = ResliceRound(row[0] + u * map.xAxis[0]) - ext[0];
          const int iy = ResliceRound(row[1] + u * map.xAxis[1]) - ext[2];
          const int iz = ResliceRound(row[2] + u * map.xAxis[2]) - ext[4];
          const bool inside = ix >= 0 && ix < dimX && iy >= 0 && iy < dimY && iz >= 0 && iz < dimZ;
          sum[u] += inside ? voxels[ix * inc[0] + iy * inc[1] + iz * inc[2]] : kOutsideValue;
        }
      }
      short* target = result + v * size;
      for (int u = 0; u < size; ++u) target[u] = static_cast<short>(sum[u] / divisor);
    }
  }
  return true;
}
