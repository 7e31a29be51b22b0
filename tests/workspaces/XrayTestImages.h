#pragma once
// Small 16-bit images for the 2D page's tests.
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkSmartPointer.h>
#include <vtkType.h>

#include <cstdint>
#include <functional>

/// A w x h single-slice image of the given 16-bit type, value(x, y) at each cell.
inline vtkSmartPointer<vtkImageData> MakeImage16(int w, int h,
                                                 const std::function<int(int, int)>& value,
                                                 int type = VTK_UNSIGNED_SHORT) {
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(w, h, 1);
  image->AllocateScalars(type, 1);
  auto* values = static_cast<uint16_t*>(image->GetScalarPointer());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) values[y * w + x] = static_cast<uint16_t>(value(x, y));
  return image;
}

inline uint16_t At(vtkImageData* image, int x, int y) {
  int dims[3];
  image->GetDimensions(dims);
  return static_cast<const uint16_t*>(image->GetScalarPointer())[y * dims[0] + x];
}
