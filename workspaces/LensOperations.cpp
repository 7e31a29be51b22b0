#include "workspaces/LensOperations.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/VolumeScalarType.h"
#include "workspaces/ImageSharpen.h"

namespace zect::ws {

namespace {

/// The patch's values as raw 16-bit words, or null when it is not a 16-bit single-component
/// image; n receives their count.
uint16_t* Values16(vtkImageData* patch, vtkIdType& n) {
  n = 0;
  if (!patch) return nullptr;
  vtkDataArray* scalars = patch->GetPointData()->GetScalars();
  if (!scalars || scalars->GetNumberOfComponents() != 1) return nullptr;
  if (!volumetype::IsVolumeScalarType(scalars->GetDataType())) return nullptr;
  n = scalars->GetNumberOfTuples();
  return static_cast<uint16_t*>(scalars->GetVoidPointer(0));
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

}  // namespace

bool LensGamma(vtkImageData* patch, float gamma) {
  vtkIdType n = 0;
  uint16_t* values = Values16(patch, n);
  if (!values) return false;
  const double exponent = 1.0f / (gamma > 0.1f ? gamma : 0.1f);
  const double maximum = patch->GetScalarRange()[1];
  // A patch without positive values has no curve to keep: M^e would be 0 or undefined.
  if (!(maximum > 0.0)) return true;
  // (v / M)^e x M: M^e alone is past the float range for M above about 7131 at exponent 10.
  for (vtkIdType k = 0; k < n; ++k) {
    const double v = std::trunc(std::pow(values[k] / maximum, exponent) * maximum);
    values[k] = static_cast<uint16_t>(std::clamp(v, 0.0, 65535.0));
  }
  MarkModified(patch);
  return true;
}

bool Convolve16(uint16_t* values, int w, int h, int maxValue, const int* kernel, int size,
                int divisor, int offset) {
  if (!values || !kernel || w < 1 || h < 1 || size < 1) return false;
  const int half = size / 2;
  int kernelSum = 0;
  for (int k = 0; k < size * size; ++k) kernelSum += kernel[k];
  const std::vector<uint16_t> source(values, values + static_cast<size_t>(w) * h);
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
      const int32_t clamped = r <= 0 ? 0 : (r >= maxValue ? maxValue : r);
      values[static_cast<size_t>(y) * w + x] = static_cast<uint16_t>(clamped);
    }
  }
  return true;
}

bool LensEmboss(vtkImageData* patch) {
  vtkIdType n = 0;
  uint16_t* values = Values16(patch, n);
  if (!values) return false;
  const double maximum = patch->GetScalarRange()[1];
  const int maxValue = static_cast<int>(maximum);
  const int offset = static_cast<int>(maximum * 0.5);
  static constexpr int kEmbossKernel[9] = {0, 0, 0, 0, -1, 0, 1, 0, 0};
  int dims[3];
  patch->GetDimensions(dims);
  const bool done = Convolve16(values, dims[0], dims[1], maxValue, kEmbossKernel, 3, -1, offset);
  MarkModified(patch);
  return done;
}

bool LensEqualize(vtkImageData* patch) {
  vtkIdType n = 0;
  uint16_t* values = Values16(patch, n);
  if (!values || n == 0) return false;
  std::vector<int64_t> cumulative(65536, 0);
  for (vtkIdType k = 0; k < n; ++k) ++cumulative[values[k]];
  for (size_t k = 1; k < cumulative.size(); ++k) cumulative[k] += cumulative[k - 1];
  const int64_t zeros = cumulative[0];
  if (zeros == n) return false;
  const double* range = patch->GetScalarRange();
  const double spread = range[1] - range[0];
  std::vector<float> map(65536);
  for (size_t k = 0; k < map.size(); ++k) {
    map[k] = static_cast<float>(static_cast<double>(cumulative[k] - zeros) * spread /
                                static_cast<double>(n - zeros));
  }
  for (vtkIdType k = 0; k < n; ++k) {
    values[k] = static_cast<uint16_t>(static_cast<int64_t>(map[values[k]]));
  }
  MarkModified(patch);
  return true;
}

bool LensGaussianBlur(vtkImageData* patch, float radiusFactor) {
  vtkIdType n = 0;
  if (!Values16(patch, n)) return false;
  return TakeScalars(patch, GaussianSmooth2D(patch, 3.0, radiusFactor));
}

bool LensUsmSharpen(vtkImageData* patch, float radiusFactor) {
  vtkIdType n = 0;
  if (!Values16(patch, n)) return false;
  return TakeScalars(patch, UnsharpMask(patch, 3.0, radiusFactor, 3.0));
}

bool LensInverse(vtkImageData* patch, double level) {
  vtkIdType n = 0;
  uint16_t* values = Values16(patch, n);
  if (!values) return false;
  const int twiceLevel = static_cast<int>(2.0 * level);
  for (vtkIdType k = 0; k < n; ++k) values[k] = static_cast<uint16_t>(twiceLevel - values[k]);
  MarkModified(patch);
  return true;
}

}  // namespace zect::ws
