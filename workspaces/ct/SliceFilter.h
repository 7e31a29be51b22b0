#pragma once
// The image filter of a CT slice view (UM_IMAGE_FILTER): smoothing for a negative amount,
// sharpening for a positive one, the slice itself for 0. Sharpening is worked out in floating
// point and clamped to the image's type, so strong detail never wraps round.
#include <optional>

#include <vtkSmartPointer.h>

#include "platform/core/WinTypes.h"

class vtkImageData;

namespace ctslices {

/// A filter request: the view and the signed amount.
struct FilterRequest {
  int viewId = 0;
  int amount = 0;
};

/// wParam low word the ViewId; lParam low word the mode (only 0 is handled), high word the
/// signed amount. None for any other mode.
std::optional<FilterRequest> FilterRequestOf(WPARAM wParam, LPARAM lParam);

/// The Gaussian's radius factor in x and y for an amount: 5 |amount| (standard deviation 1).
double FilterRadiusFactor(int amount);

/// The filtered slice: amount 0 the slice itself, below 0 a 2D Gaussian (standard deviations
/// 1, 1, 0; radius factors 5|a|, 5|a|, 1.5), above 0 slice + a (slice - Gaussian). Null for a
/// missing or multi-component slice.
vtkSmartPointer<vtkImageData> FilterSlice(vtkImageData* slice, int amount);

}  // namespace ctslices
