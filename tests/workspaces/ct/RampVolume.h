#pragma once
// A 21^3 volume centred on the world origin (spacing 1) with v = i + 10 j + 100 k at voxel
// (i, j, k): each value names its voxel, so a slice shows which plane it cut.
#include <cmath>

#include <vtkImageData.h>
#include <vtkSmartPointer.h>

namespace ctslicestest {

constexpr int kRampSize = 21;

inline vtkSmartPointer<vtkImageData> MakeRampVolume() {
  auto volume = vtkSmartPointer<vtkImageData>::New();
  volume->SetDimensions(kRampSize, kRampSize, kRampSize);
  volume->SetSpacing(1, 1, 1);
  volume->SetOrigin(-10, -10, -10);
  volume->AllocateScalars(VTK_SHORT, 1);
  auto* v = static_cast<short*>(volume->GetScalarPointer());
  for (int k = 0; k < kRampSize; ++k)
    for (int j = 0; j < kRampSize; ++j)
      for (int i = 0; i < kRampSize; ++i) *v++ = static_cast<short>(i + 10 * j + 100 * k);
  return volume;
}

/// The ramp's value at a world point (no interpolation needed: it is linear).
inline double RampAt(const double world[3]) {
  return (world[0] + 10) + 10 * (world[1] + 10) + 100 * (world[2] + 10);
}

}  // namespace ctslicestest
