#include "views/CellGreyValue.h"

#include <cmath>
#include <vtkImageData.h>

double CellGreyValue(vtkImageData* image, double worldX, double worldY) {
  if (!image || image->GetNumberOfPoints() == 0) return kNoGreyValue;
  const int* extent = image->GetExtent();
  const double* origin = image->GetOrigin();
  const double* spacing = image->GetSpacing();
  if (spacing[0] == 0 || spacing[1] == 0) return kNoGreyValue;
  // Structured coordinates in the image as stored, then shifted by the half extents that the
  // centring moved it by.
  const double fi = std::floor((worldX - origin[0]) / spacing[0]);
  const double fj = std::floor((worldY - origin[1]) / spacing[1]);
  if (!std::isfinite(fi) || !std::isfinite(fj) || std::fabs(fi) > 1e9 || std::fabs(fj) > 1e9)
    return kNoGreyValue;
  const int i = static_cast<int>(fi) + extent[1] / 2;
  const int j = static_cast<int>(fj) + extent[3] / 2;
  if (!(extent[0] < i && i < extent[1] && extent[2] < j && j < extent[3])) return kNoGreyValue;
  return image->GetScalarComponentAsDouble(i, j, extent[4], 0);
}
