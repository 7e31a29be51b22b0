#pragma once
// Unsharp masking of a 16-bit image: image + gain x (image - Gaussian of the image),
// computed in floating point and clamped to the image type's range, so strong detail
// neither wraps round nor overflows.
#include <vtkSmartPointer.h>

class vtkImageData;

namespace zect::ws {

/// A new image of the input's type and geometry, or null for a missing input or one that
/// is not single-component. The Gaussian is 2D with the given standard deviation (cells)
/// and kernel radius (standard deviations).
vtkSmartPointer<vtkImageData> UnsharpMask(vtkImageData* image, double standardDeviation,
                                          double radiusFactor, double gain);

/// A new 2D Gaussian-smoothed image of the input's type (radius in standard deviations).
vtkSmartPointer<vtkImageData> GaussianSmooth2D(vtkImageData* image, double standardDeviation,
                                               double radiusFactor);

}  // namespace zect::ws
