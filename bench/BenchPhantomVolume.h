#pragma once
// The demo phantom as a VTK volume for the benchmarks: 512 x 512 x 400 signed 16-bit voxels of
// 0.25 mm, centred as the phantom's files place it.
#include <cstdint>

#include <vtkImageData.h>
#include <vtkSmartPointer.h>

#include "tools/ParallelFor.h"
#include "tools/PhantomModel.h"

namespace benchdata {

inline const PhantomGrid kDemoGrid{512, 512, 400, 0.25};

/// The model's voxels on grid into volume (allocated here), slices in parallel.
inline void FillPhantomVolume(const PhantomModel& model, const PhantomGrid& grid,
                              vtkImageData* volume) {
  volume->SetDimensions(grid.columns, grid.rows, grid.slices);
  volume->SetSpacing(grid.spacingMm, grid.spacingMm, grid.spacingMm);
  volume->SetOrigin(grid.XMm(0), grid.YMm(0), grid.ZMm(0));
  volume->AllocateScalars(VTK_SHORT, 1);
  auto* voxels = static_cast<std::int16_t*>(volume->GetScalarPointer());
  RunInParallel(grid.slices,
                [&](int k) { model.FillAxialSlice(k, voxels + k * grid.VoxelsPerSlice()); });
}

/// The demo phantom on kDemoGrid, built once per process.
inline vtkImageData* DemoPhantomVolume() {
  static const vtkSmartPointer<vtkImageData> volume = [] {
    auto v = vtkSmartPointer<vtkImageData>::New();
    FillPhantomVolume(PhantomModel(kDemoGrid, 1), kDemoGrid, v);
    return v;
  }();
  return volume;
}

}  // namespace benchdata
