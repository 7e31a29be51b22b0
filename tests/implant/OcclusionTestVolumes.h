#pragma once
// The bone phantoms of the occlusion tests: 16-bit volumes with bone (2000) in air (-1000).
#include <vtkImageData.h>
#include <vtkSmartPointer.h>

#include <cmath>
#include <functional>

namespace occlusiontest {

/// A 16-bit volume (0.5 mm voxels, centred on the origin) with bone (2000) where inside(x, y, z)
/// holds, world mm.
inline vtkSmartPointer<vtkImageData> Phantom(
    int nx, int ny, int nz, const std::function<bool(double, double, double)>& inside) {
  auto volume = vtkSmartPointer<vtkImageData>::New();
  volume->SetDimensions(nx, ny, nz);
  volume->SetSpacing(0.5, 0.5, 0.5);
  volume->SetOrigin(-0.25 * (nx - 1), -0.25 * (ny - 1), -0.25 * (nz - 1));
  volume->AllocateScalars(VTK_SHORT, 1);
  auto* voxel = static_cast<short*>(volume->GetScalarPointer());
  for (int z = 0; z < nz; ++z)
    for (int y = 0; y < ny; ++y)
      for (int x = 0; x < nx; ++x) {
        double p[3];
        volume->TransformContinuousIndexToPhysicalPoint(x, y, z, p);
        *voxel++ = inside(p[0], p[1], p[2]) ? 2000 : -1000;
      }
  return volume;
}

/// Upper slab above z = 1, lower slab below z = -1 with a pillar up to z = 0 at the middle.
inline bool TwoJaws(double x, double y, double z) {
  if (std::abs(x) > 10 || std::abs(y) > 10) return false;
  if (z >= 1 && z <= 6) return true;
  if (z <= -1 && z >= -6) return true;
  return z > -1 && z <= 0 && std::abs(x) <= 1.5 && std::abs(y) <= 1.5;
}

}  // namespace occlusiontest
