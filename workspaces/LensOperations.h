#pragma once
// The six operations of the 2D page's lens. Each works in place on a patch cut out of the
// X-ray image: one component of 16-bit values, read in the patch's own type (signed or
// unsigned). Their scale starts at the foot F: 0, or the patch minimum where a signed patch goes
// below 0. Each returns false and changes nothing when the patch is missing or not 16-bit
// single-component.
#include <cstdint>

class vtkImageData;

namespace zect::ws {

/// Gamma curve of exponent 1 / max(gamma, 0.1) that keeps the patch maximum M and the foot:
/// v := F + trunc(((v - F) / (M - F))^e x (M - F)), clamped to the type's range. M <= F:
/// unchanged.
bool LensGamma(vtkImageData* patch, float gamma);

/// Emboss: offset + v(x-1, y+1) - v(x, y) clamped to F..trunc(M), offset = trunc(F + (M - F) / 2)
/// (trunc(M / 2) for F = 0); the first column and the last row get the offset.
bool LensEmboss(vtkImageData* patch);

/// Histogram equalisation onto F..F + (max - min) of the patch. All values at F: unchanged, false.
bool LensEqualize(vtkImageData* patch);

/// Gaussian smoothing, standard deviation 3 cells, kernel radius radiusFactor deviations.
bool LensGaussianBlur(vtkImageData* patch, float radiusFactor);

/// Unsharp mask of gain 3 over a Gaussian of standard deviation 3 cells and kernel radius
/// radiusFactor deviations; computed in floating point, clamped to the patch type's range.
bool LensUsmSharpen(vtkImageData* patch, float radiusFactor);

/// Mirrors the patch about the window level: v := trunc(2 x level) - v, kept to the low 16 bits
/// in an unsigned patch, saturated at the type's ends in a signed one.
bool LensInverse(vtkImageData* patch, double level);

/// Integer convolution of w x h 16-bit values with a size x size kernel (row by row, rows
/// for y offsets). Neighbours outside the image are left out; when the kernel entries left
/// sum to something other than the whole kernel the result is rescaled. r := acc / divisor
/// + offset (acc + offset when divisor or the entries left sum to 0), clamped to
/// 0..maxValue. Returns false and changes nothing for null values or w, h < 1.
bool Convolve16(uint16_t* values, int w, int h, int maxValue, const int* kernel, int size,
                int divisor, int offset);

}  // namespace zect::ws
