#pragma once
// Per-pixel arithmetic of the three 2D filters, compiled both by nvcc (for the
// kernels) and by the host compiler (for the CPU references), so both give the
// same floats. nvcc compiles the kernels without fused multiply-add for that.
#include <cstddef>

#if defined(__CUDACC__)
#define TOLVANE_HD __host__ __device__
#else
#define TOLVANE_HD
#endif

namespace zect::gpu {

/// Tile side of the sharpening in centre pixels.
constexpr int kSharpTile = 512;

/// Unsharp masking of the pixel at (row, col) of a padded buffer with `stride`
/// floats per row: v + k (v - box mean of the (2r+1)^2 window) + 0.5, clamped
/// to 0..32767. n v - s and k times it in single, the rest in double precision.
TOLVANE_HD inline float SharpenAt(const float* in, int stride, int row, int col, int radius,
                                  int amount) {
  const float v = in[static_cast<std::ptrdiff_t>(row) * stride + col];
  float sum = 0.0f;
  for (int dy = -radius; dy <= radius; ++dy) {
    const float* line = in + static_cast<std::ptrdiff_t>(row + dy) * stride + col;
    for (int dx = -radius; dx <= radius; ++dx) sum += line[dx];
  }
  const int n = (2 * radius + 1) * (2 * radius + 1);
  const float difference = static_cast<float>(n) * v - sum;
  const float scaled = static_cast<float>(amount) * difference;
  double result = static_cast<double>(v) + static_cast<double>(scaled) / n + 0.5;
  if (result < 0.0) result = 0.0;
  if (result > 32767.0) result = 32767.0;
  return static_cast<float>(result);
}

/// Patch-weighted 3x3 smoothing at padded position (y, x): each neighbour's
/// weight is 1 / (squared difference of the 3x3 patches + 1e-8); the pixel's own
/// weight is the largest of the eight. Reads two pixels beyond (y, x).
TOLVANE_HD inline float FilterMidAt(const float* in, int stride, int y, int x) {
  const int offsets[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
  auto at = [in, stride](int row, int col) {
    return in[static_cast<std::ptrdiff_t>(row) * stride + col];
  };
  float weights[8];
  float ownWeight = 0.0f;
  for (int q = 0; q < 8; ++q) {
    const int dy = offsets[q][0], dx = offsets[q][1];
    float distance = 0.0f;
    for (int u = -1; u <= 1; ++u)
      for (int v = -1; v <= 1; ++v) {
        const float d = at(y + u, x + v) - at(y + dy + u, x + dx + v);
        distance += d * d;
      }
    weights[q] = static_cast<float>(1.0 / (static_cast<double>(distance) + 1e-8));
    if (weights[q] > ownWeight) ownWeight = weights[q];
  }
  float weightSum = ownWeight;
  float valueSum = at(y, x) * ownWeight;
  for (int q = 0; q < 8; ++q) {
    weightSum += weights[q];
    valueSum += at(y + offsets[q][0], x + offsets[q][1]) * weights[q];
  }
  return valueSum / weightSum;
}

/// Salt-point removal at padded position (y, x): a pixel that is the largest or
/// the smallest of its (2d+1)^2 window becomes the mean of its four neighbours.
TOLVANE_HD inline float SaltPointAt(const float* in, int stride, int y, int x, int radius) {
  auto at = [in, stride](int row, int col) {
    return in[static_cast<std::ptrdiff_t>(row) * stride + col];
  };
  float largest = -1000000.0f, smallest = 1000000.0f;
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      const float value = at(y + dy, x + dx);
      if (value > largest) largest = value;
      if (value < smallest) smallest = value;
    }
  const float v = at(y, x);
  if (v != largest && v != smallest) return v;
  float sum = at(y - 1, x);
  sum += at(y + 1, x);
  sum += at(y, x - 1);
  sum += at(y, x + 1);
  return sum * 0.25f;
}

}  // namespace zect::gpu
