#include "workspaces/LensOperations.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

#include "data/VolumeScalarType.h"
#include "workspaces/ImageSharpen.h"

namespace zect::ws {

namespace {

/// Calls work(values, n) with the patch's values in its own type (short or unsigned short) and
/// returns true; false, and work not called, when the patch is missing or not a single-component
/// image of either type.
template <typename Work>
bool WithPatchValues(vtkImageData* patch, Work&& work) {
  if (!patch) return false;
  vtkDataArray* scalars = patch->GetPointData()->GetScalars();
  if (!scalars || scalars->GetNumberOfComponents() != 1) return false;
  return volumetype::WithVolumeType(scalars->GetDataType(), [&]<typename T>(std::type_identity<T>) {
    work(static_cast<T*>(scalars->GetVoidPointer(0)), scalars->GetNumberOfTuples());
  });
}

/// Where the operations' scale of values starts: 0, or the patch minimum where a signed patch
/// goes below 0, so that its values keep their order instead of wrapping round 65536.
double FootOf(const double range[2]) { return std::min(0.0, range[0]); }

template <typename T>
T Saturated(double value) {
  return static_cast<T>(std::clamp(value, static_cast<double>(std::numeric_limits<T>::lowest()),
                                   static_cast<double>(std::numeric_limits<T>::max())));
}

void MarkModified(vtkImageData* patch) {
  patch->GetPointData()->GetScalars()->Modified();
  patch->Modified();
}

/// Replaces the patch's scalars by those of a processed copy of the same type and size.
bool TakeScalars(vtkImageData* patch, vtkImageData* processed) {
  if (!processed) return false;
  patch->DeepCopy(processed);
  return true;
}

/// Convolve16 on values of either 16-bit type, clamped to minValue..maxValue.
template <typename T>
bool Convolve(T* values, int w, int h, int minValue, int maxValue, const int* kernel, int size,
              int divisor, int offset) {
  if (!values || !kernel || w < 1 || h < 1 || size < 1) return false;
  const int half = size / 2;
  int kernelSum = 0;
  for (int k = 0; k < size * size; ++k) kernelSum += kernel[k];
  const std::vector<T> source(values, values + static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int32_t acc = 0;
      int32_t wsum = 0;
      for (int dy = -half; dy < size - half; ++dy) {
        const int ny = y + dy;
        if (ny < 0 || ny >= h) continue;
        for (int dx = -half; dx < size - half; ++dx) {
          const int nx = x + dx;
          if (nx < 0 || nx >= w) continue;
          const int weight = kernel[(dy + half) * size + (dx + half)];
          acc += weight * source[static_cast<size_t>(ny) * w + nx];
          wsum += weight;
        }
      }
      int32_t r;
      if (divisor == 0 || wsum == 0) {
        r = acc + offset;
      } else if (wsum == kernelSum) {
        r = acc / divisor + offset;
      } else {
        r = (kernelSum * acc) / (wsum * divisor) + offset;
      }
      const int32_t clamped = r <= minValue ? minValue : (r >= maxValue ? maxValue : r);
      values[static_cast<size_t>(y) * w + x] = static_cast<T>(clamped);
    }
  }
  return true;
}

}  // namespace

bool LensGamma(vtkImageData* patch, float gamma) {
  const double exponent = 1.0f / (gamma > 0.1f ? gamma : 0.1f);
  return WithPatchValues(patch, [&]<typename T>(T* values, vtkIdType n) {
    const double* range = patch->GetScalarRange();
    const double foot = FootOf(range);
    const double span = range[1] - foot;
    // A patch without values above its foot has no curve to keep: M^e would be 0 or undefined.
    if (!(span > 0.0)) return;
    // ((v - F) / (M - F))^e x (M - F): M^e alone is past the float range for M above about 7131
    // at exponent 10.
    for (vtkIdType k = 0; k < n; ++k)
      values[k] =
          Saturated<T>(foot + std::trunc(std::pow((values[k] - foot) / span, exponent) * span));
    MarkModified(patch);
  });
}

bool Convolve16(uint16_t* values, int w, int h, int maxValue, const int* kernel, int size,
                int divisor, int offset) {
  return Convolve(values, w, h, 0, maxValue, kernel, size, divisor, offset);
}

bool LensEmboss(vtkImageData* patch) {
  bool done = false;
  WithPatchValues(patch, [&]<typename T>(T* values, vtkIdType) {
    const double* range = patch->GetScalarRange();
    const double foot = FootOf(range);
    const int maxValue = static_cast<int>(range[1]);
    const int offset = static_cast<int>(foot + (range[1] - foot) * 0.5);
    static constexpr int kEmbossKernel[9] = {0, 0, 0, 0, -1, 0, 1, 0, 0};
    int dims[3];
    patch->GetDimensions(dims);
    done = Convolve(values, dims[0], dims[1], static_cast<int>(foot), maxValue, kEmbossKernel, 3,
                    -1, offset);
    MarkModified(patch);
  });
  return done;
}

bool LensEqualize(vtkImageData* patch) {
  bool done = false;
  WithPatchValues(patch, [&]<typename T>(T* values, vtkIdType n) {
    if (n == 0) return;
    // One bin per value of the type, in the order of the values.
    constexpr int kLowest = std::numeric_limits<T>::lowest();
    std::vector<int64_t> cumulative(65536, 0);
    for (vtkIdType k = 0; k < n; ++k) ++cumulative[static_cast<size_t>(values[k] - kLowest)];
    for (size_t k = 1; k < cumulative.size(); ++k) cumulative[k] += cumulative[k - 1];
    const double* range = patch->GetScalarRange();
    const int foot = static_cast<int>(FootOf(range));
    const int64_t atFoot = cumulative[static_cast<size_t>(foot - kLowest)];
    if (atFoot == n) return;
    const double spread = range[1] - range[0];
    std::vector<float> map(65536);
    for (size_t k = 0; k < map.size(); ++k) {
      map[k] = static_cast<float>(static_cast<double>(cumulative[k] - atFoot) * spread /
                                  static_cast<double>(n - atFoot));
    }
    for (vtkIdType k = 0; k < n; ++k) {
      values[k] = static_cast<T>(
          foot + static_cast<int64_t>(map[static_cast<size_t>(values[k] - kLowest)]));
    }
    MarkModified(patch);
    done = true;
  });
  return done;
}

bool LensGaussianBlur(vtkImageData* patch, float radiusFactor) {
  if (!WithPatchValues(patch, [](auto*, vtkIdType) {})) return false;
  return TakeScalars(patch, GaussianSmooth2D(patch, 3.0, radiusFactor));
}

bool LensUsmSharpen(vtkImageData* patch, float radiusFactor) {
  if (!WithPatchValues(patch, [](auto*, vtkIdType) {})) return false;
  return TakeScalars(patch, UnsharpMask(patch, 3.0, radiusFactor, 3.0));
}

bool LensInverse(vtkImageData* patch, double level) {
  const int twiceLevel = static_cast<int>(2.0 * level);
  return WithPatchValues(patch, [&]<typename T>(T* values, vtkIdType n) {
    // An unsigned patch keeps the low 16 bits; a signed one saturates at its type's ends.
    for (vtkIdType k = 0; k < n; ++k) {
      const int mirrored = twiceLevel - values[k];
      values[k] = std::is_signed_v<T> ? Saturated<T>(mirrored) : static_cast<T>(mirrored);
    }
    MarkModified(patch);
  });
}

}  // namespace zect::ws
