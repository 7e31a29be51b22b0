/*
 * Unpacks a filter message into a view and a signed amount, and picks the filter for a slice by
 * the amount's sign.
 */
#include "workspaces/ct/SliceFilter.h"

#include <cstdint>
#include <cstdlib>

#include <vtkImageData.h>

#include "workspaces/ImageSharpen.h"

namespace ctslices {

std::optional<FilterRequest> FilterRequestOf(WPARAM wParam, LPARAM lParam) {
  const auto packed = static_cast<uint64_t>(lParam);
  if ((packed & 0xFFFF) != 0) return std::nullopt;
  FilterRequest request;
  request.viewId = static_cast<int>(static_cast<uint64_t>(wParam) & 0xFFFF);
  // The cast to int16_t brings back the sign: a high word of 0xFFFD is -3.
  request.amount = static_cast<int16_t>((packed >> 16) & 0xFFFF);
  return request;
}

double FilterRadiusFactor(int amount) { return 5.0 * std::abs(amount); }

vtkSmartPointer<vtkImageData> FilterSlice(vtkImageData* slice, int amount) {
  if (!slice || slice->GetNumberOfScalarComponents() != 1) return nullptr;
  // This is the caller's own image, not a copy, so changing the result changes the slice.
  if (amount == 0) return slice;
  constexpr double kStandardDeviation = 1.0;
  if (amount < 0)
    return zect::ws::GaussianSmooth2D(slice, kStandardDeviation, FilterRadiusFactor(amount));
  return zect::ws::UnsharpMask(slice, kStandardDeviation, FilterRadiusFactor(amount), amount);
}

}  // namespace ctslices
