#pragma once
// Contrast processing of a thick panoramic image: X-ray enhancement of its pixels mapped into
// the data set's window, then an unsharp mask. Works on the caller's thread.
#include <cstdint>

#include <vtkSmartPointer.h>

class vtkImageData;

namespace panenhance {

/// Thinner panoramas (mm) are shown unprocessed.
constexpr double kMinimumSlabMm = 8.0;
inline bool ShouldEnhance(double slabThicknessMm) { return slabThicknessMm > kMinimumSlabMm; }

/// The enhancement's output window (centre, width) before it is mapped into the data set's.
struct SourceWindow {
  double centre;
  double width;
};
/// (6100, 14500) for weighted panorama generation, else (7500, 17500).
SourceWindow EnhancedWindow(bool weightedGeneration);

/// In place on width x height signed 16-bit pixels: shifted by 30000 into unsigned values,
/// X-ray enhanced (5 x 5 regions, weight 0.05), divided by 2.5, the first two pixels pinned to
/// 32767 and 0, then mapped linearly so the source window's ends land on
/// windowCentre -/+ windowWidth / 2. Values past the signed 16-bit range saturate.
void EnhancePixels(int16_t* pixels, int width, int height, bool weightedGeneration,
                   double windowWidth, double windowCentre);
/// The same on unsigned 16-bit pixels, taken unshifted, saturating to the unsigned range.
void EnhancePixels(uint16_t* pixels, int width, int height, bool weightedGeneration,
                   double windowWidth, double windowCentre);

/// The linear window mapping of one value (single-precision ratio, the rest double),
/// saturated to the signed 16-bit range.
int16_t MapToWindow(double value, SourceWindow from, double windowWidth, double windowCentre);

/// s + 3 (s - G(s)), G a 2D Gaussian (standard deviations 1, radius factors 15), computed by
/// VTK's image mathematics in the image's own scalar type; an unsigned image in int, clamped
/// back to its type. Null for a null image.
vtkSmartPointer<vtkImageData> UnsharpMask(vtkImageData* image);

}  // namespace panenhance
