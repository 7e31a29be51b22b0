#include "views/volume/EncodedGradients.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <vtkDirectionEncoder.h>
#include <vtkType.h>

#include "platform/core/Threads.h"

namespace volume3d {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegrees = 57.2957795130823f;
// How close (in code steps) an angle may come to a step before the encoder decides: far above
// the polynomials' error (about 1e-5 steps), so a code taken here is the encoder's.
constexpr float kStepMargin = 1.0e-3f;
// Beyond this |z| the encoder's float asin decides (the last step lies near 0.99998).
constexpr float kPoleZ = 0.99998f;
constexpr int kZeroNormalCode = 255 * 256;
// 270 degrees (code 192) in the top and bottom rows.
constexpr int kUpCode = 192 + 254 * 256;
constexpr int kDownCode = 192;

// atan(a) for a in [0, 1]: reduced to |r| <= tan(pi/8), then the series to r^15 (error < 2e-8).
[[gnu::always_inline]] inline float AtanUnit(float a) {
  const bool reduce = a > 0.41421356f;
  const float r = reduce ? (a - 1.0f) / (a + 1.0f) : a;
  const float s = r * r;
  float p = -1.0f / 15.0f;
  p = p * s + 1.0f / 13.0f;
  p = p * s - 1.0f / 11.0f;
  p = p * s + 1.0f / 9.0f;
  p = p * s - 1.0f / 7.0f;
  p = p * s + 1.0f / 5.0f;
  p = p * s - 1.0f / 3.0f;
  const float at = r + r * s * p;
  return reduce ? at + 0.25f * kPi : at;
}

// atan2(y, x) in radians, [-pi, pi]; the sign of a zero y counts as positive, which gives the
// same codes as the encoder for both zeros.
[[gnu::always_inline]] inline float Atan2(float y, float x) {
  const float ax = std::fabs(x);
  const float ay = std::fabs(y);
  const float big = std::max(ax, ay);
  const float small = std::min(ax, ay);
  float r = AtanUnit(big > 0.0f ? small / big : 0.0f);
  r = ay > ax ? 0.5f * kPi - r : r;
  r = x < 0.0f ? kPi - r : r;
  return y < 0.0f ? -r : r;
}

[[gnu::always_inline]] inline bool NearStep(float u) {
  const float f = u - static_cast<float>(static_cast<int>(u));
  return (f < kStepMargin) | (f > 1.0f - kStepMargin);
}

[[gnu::always_inline]] inline int SphericalCode(float nx, float ny, float nz) {
  // A normal in the y-z plane gives the encoder's own 90 or 270 degrees.
  float theta = Atan2(ny, nx) * kDegrees;
  theta = theta < 0.0f ? theta + 360.0f : theta;
  const float z = std::min(std::max(nz, -1.0f), 1.0f);
  const float phi = Atan2(z, std::sqrt((1.0f - z) * (1.0f + z))) * kDegrees;
  const float low = theta * (255.0f / 359.0f) + 0.5f;
  const float high = (phi + 90.0f) * (254.0f / 180.0f) + 0.5f;
  const int lowByte = std::min(static_cast<int>(low), 255);
  const int highByte = std::min(static_cast<int>(high), 254);
  int code = lowByte + 256 * highByte;
  code = NearStep(low) ? -1 : code;
  code = NearStep(high) ? -1 : code;
  code = std::fabs(nz) > kPoleZ ? -1 : code;
  // Just below 360 degrees the encoder's float rounding may wrap the angle to 0.
  code = theta > 359.99f ? -1 : code;
  // Along z the encoder takes 270 degrees and the pole's row; a normal there is exactly +-1.
  const int onAxis = nz == 0.0f   ? kZeroNormalCode
                     : nz == 1.0f  ? kUpCode
                     : nz == -1.0f ? kDownCode
                                   : -1;
  code = std::fabs(nx) + std::fabs(ny) == 0.0f ? onAxis : code;
  return code;
}

// Everything the per-voxel work needs, computed once the way VTK computes it.
struct Scaling {
  double aspect[3];
  float magnitudeScale;
  bool halfAspect;  // all three aspects exactly 2: a division by 2 is exact in float
};

Scaling ScalingOf(const GradientSource& source) {
  Scaling s{};
  const double average = (source.spacing[0] + source.spacing[1] + source.spacing[2]) / 3.0;
  for (int i = 0; i < 3; ++i) s.aspect[i] = source.spacing[i] * 2.0 / average;
  s.halfAspect = s.aspect[0] == 2.0 && s.aspect[1] == 2.0 && s.aspect[2] == 2.0;
  const double width = source.range[1] - source.range[0];
  s.magnitudeScale = width != 0.0 ? static_cast<float>(255.0 / (0.25 * width)) : 1.0f;
  return s;
}

// A row's neighbour rows: before and after in y and in z, each clamped at the volume's ends.
template <typename T>
struct RowsOf {
  const T* row;
  const T* yBefore;
  const T* yAfter;
  const T* zBefore;
  const T* zAfter;
};

// Per-thread working rows.
struct RowScratch {
  explicit RowScratch(int columns)
      : dx(columns),
        dy(columns),
        dz(columns),
        nx(columns),
        ny(columns),
        nz(columns),
        codes(columns),
        magnitudes(columns) {}
  std::vector<int> dx, dy, dz;
  std::vector<float> nx, ny, nz;
  std::vector<int> codes;
  std::vector<unsigned char> magnitudes;  // the row's magnitudes when the caller wants none
};

// Differences to the neighbours; an end voxel stands in for its missing neighbour.
template <typename T>
[[gnu::always_inline]] inline void Differences(const RowsOf<T>& rows, int n, RowScratch& s) {
  int* dx = s.dx.data();
  int* dy = s.dy.data();
  int* dz = s.dz.data();
  const T* row = rows.row;
  if (n == 1) {
    dx[0] = 0;
  } else {
    dx[0] = static_cast<int>(row[0]) - static_cast<int>(row[1]);
    for (int x = 1; x < n - 1; ++x)
      dx[x] = static_cast<int>(row[x - 1]) - static_cast<int>(row[x + 1]);
    dx[n - 1] = static_cast<int>(row[n - 2]) - static_cast<int>(row[n - 1]);
  }
  for (int x = 0; x < n; ++x) {
    dy[x] = static_cast<int>(rows.yBefore[x]) - static_cast<int>(rows.yAfter[x]);
    dz[x] = static_cast<int>(rows.zBefore[x]) - static_cast<int>(rows.zAfter[x]);
  }
}

// Magnitudes and unit normals: the float steps of VTK's loop, in its order, so that every value
// is bit for bit its own.
template <bool HalfAspect>
[[gnu::always_inline]] inline void Normals(const Scaling& scaling, int n, RowScratch& s,
                                           unsigned char* magnitudes) {
  const double a0 = scaling.aspect[0], a1 = scaling.aspect[1], a2 = scaling.aspect[2];
  const float scale = scaling.magnitudeScale;
  const int* dx = s.dx.data();
  const int* dy = s.dy.data();
  const int* dz = s.dz.data();
  float* nx = s.nx.data();
  float* ny = s.ny.data();
  float* nz = s.nz.data();
  for (int x = 0; x < n; ++x) {
    float g0 = static_cast<float>(dx[x]);
    float g1 = static_cast<float>(dy[x]);
    float g2 = static_cast<float>(dz[x]);
    if constexpr (HalfAspect) {
      g0 *= 0.5f;
      g1 *= 0.5f;
      g2 *= 0.5f;
    } else {
      g0 = static_cast<float>(g0 / a0);
      g1 = static_cast<float>(g1 / a1);
      g2 = static_cast<float>(g2 / a2);
    }
    // VTK takes the root in double: rounded to float it is the float root (double has more
    // than twice float's digits), which runs twice as wide.
    const float t = std::sqrt(g0 * g0 + g1 * g1 + g2 * g2);
    float value = t * scale;
    value = value < 0.0f ? 0.0f : value;
    value = value > 255.0f ? 255.0f : value;
    magnitudes[x] = static_cast<unsigned char>(static_cast<int>(static_cast<double>(value) + 0.5));
    const bool some = t > 0.0f;
    const float divisor = some ? t : 1.0f;
    nx[x] = some ? g0 / divisor : 0.0f;
    ny[x] = some ? g1 / divisor : 0.0f;
    nz[x] = some ? g2 / divisor : 0.0f;
  }
}

template <typename T>
[[gnu::always_inline]] inline void EncodeRowBody(const RowsOf<T>& rows, const Scaling& scaling,
                                                 int n, RowScratch& s, unsigned char* magnitudes) {
  Differences(rows, n, s);
  if (scaling.halfAspect)
    Normals<true>(scaling, n, s, magnitudes);
  else
    Normals<false>(scaling, n, s, magnitudes);
  const float* nx = s.nx.data();
  const float* ny = s.ny.data();
  const float* nz = s.nz.data();
  int* codes = s.codes.data();
  for (int x = 0; x < n; ++x) codes[x] = SphericalCode(nx[x], ny[x], nz[x]);
}

// The vector loops above, built for AVX2 beside the baseline and chosen at load time. No FMA:
// a fused multiply-add would round differently from VTK's code.
#if defined(__x86_64__) && defined(__GNUC__)
#define TOLVANE_ROW_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define TOLVANE_ROW_CLONES
#endif
TOLVANE_ROW_CLONES void EncodeRow(const RowsOf<char>& rows, const Scaling& scaling, int n,
                                  RowScratch& s, unsigned char* magnitudes) {
  EncodeRowBody(rows, scaling, n, s, magnitudes);
}
TOLVANE_ROW_CLONES void EncodeRow(const RowsOf<unsigned char>& rows, const Scaling& scaling, int n,
                                  RowScratch& s, unsigned char* magnitudes) {
  EncodeRowBody(rows, scaling, n, s, magnitudes);
}
TOLVANE_ROW_CLONES void EncodeRow(const RowsOf<short>& rows, const Scaling& scaling, int n,
                                  RowScratch& s, unsigned char* magnitudes) {
  EncodeRowBody(rows, scaling, n, s, magnitudes);
}
TOLVANE_ROW_CLONES void EncodeRow(const RowsOf<unsigned short>& rows, const Scaling& scaling, int n,
                                  RowScratch& s, unsigned char* magnitudes) {
  EncodeRowBody(rows, scaling, n, s, magnitudes);
}
#undef TOLVANE_ROW_CLONES

// Codes into the table; the encoder decides those the row left undecided.
void StoreCodes(const RowScratch& s, int first, int n, vtkDirectionEncoder* exact,
                unsigned short* normals) {
  for (int x = first; x < first + n; ++x) {
    int code = s.codes[x];
    if (code < 0) {
      float normal[3] = {s.nx[x], s.ny[x], s.nz[x]};
      code = exact->GetEncodedDirection(normal);
    }
    normals[x - first] = static_cast<unsigned short>(code);
  }
}

// Every row of the volume, or only the rows listed.
template <typename T>
void EncodeVolume(const GradientSource& source, unsigned short* const* normals,
                  unsigned char* const* magnitudes, vtkDirectionEncoder* exact, int threads,
                  const std::vector<SampleRow>* only) {
  const Scaling scaling = ScalingOf(source);
  const int nx = source.dims[0], ny = source.dims[1], nz = source.dims[2];
  const std::int64_t rowStep = nx;
  const std::int64_t sliceStep = rowStep * ny;
  const T* data = static_cast<const T*>(source.scalars);
  // Samples x0 to x1 of a row: worked out with one neighbour more on each side inside the
  // volume, so that the x differences at x0 and x1 are those of the whole row.
  const auto encode = [&](int y, int z, int x0, int x1, RowScratch& scratch) {
    const int from = std::max(x0 - 1, 0);
    const int to = std::min(x1 + 1, nx - 1);
    const T* slice = data + z * sliceStep;
    const T* sliceBefore = data + std::max(z - 1, 0) * sliceStep;
    const T* sliceAfter = data + std::min(z + 1, nz - 1) * sliceStep;
    const std::int64_t row = y * rowStep;
    const std::int64_t before = std::max(y - 1, 0) * rowStep;
    const std::int64_t after = std::min(y + 1, ny - 1) * rowStep;
    const RowsOf<T> rows{slice + row + from, slice + before + from, slice + after + from,
                         sliceBefore + row + from, sliceAfter + row + from};
    const int n = to - from + 1;
    if (magnitudes && from == x0 && to == x1) {
      EncodeRow(rows, scaling, n, scratch, magnitudes[z] + row);
    } else {
      EncodeRow(rows, scaling, n, scratch, scratch.magnitudes.data());
      if (magnitudes)
        std::copy_n(scratch.magnitudes.data() + (x0 - from), x1 - x0 + 1, magnitudes[z] + row + x0);
    }
    StoreCodes(scratch, x0 - from, x1 - x0 + 1, exact, normals[z] + row + x0);
  };
  // Work in slices, or in runs of listed rows.
  constexpr int kRowsPerRun = 256;
  const int units = only ? static_cast<int>((only->size() + kRowsPerRun - 1) / kRowsPerRun) : nz;
  std::atomic<int> nextUnit{0};
  plat::RunOnThreads(std::min(threads, std::max(units, 1)), [&] {
    RowScratch scratch(nx);
    for (int unit = nextUnit++; unit < units; unit = nextUnit++) {
      if (!only) {
        for (int y = 0; y < ny; ++y) encode(y, unit, 0, nx - 1, scratch);
        continue;
      }
      const std::size_t end = std::min(only->size(), std::size_t(unit + 1) * kRowsPerRun);
      for (std::size_t i = std::size_t(unit) * kRowsPerRun; i < end; ++i)
        encode((*only)[i].y, (*only)[i].z, (*only)[i].x0, (*only)[i].x1, scratch);
    }
  });
}

bool Encode(const GradientSource& source, unsigned short* const* normals,
            unsigned char* const* magnitudes, vtkDirectionEncoder* exact, int threadCount,
            const std::vector<SampleRow>* only) {
  if (!source.scalars || !exact || !CanEncodeGradients(source.scalarType)) return false;
  if (source.dims[0] <= 0 || source.dims[1] <= 0 || source.dims[2] <= 0) return false;
  const int threads = threadCount > 0 ? threadCount : plat::UsableCpuCount();
  const auto run = [&](auto* type) {
    using T = std::remove_const_t<std::remove_pointer_t<decltype(type)>>;
    EncodeVolume<T>(source, normals, magnitudes, exact, threads, only);
  };
  switch (source.scalarType) {
    case VTK_CHAR: run(static_cast<char*>(nullptr)); break;
    case VTK_UNSIGNED_CHAR: run(static_cast<unsigned char*>(nullptr)); break;
    case VTK_SHORT: run(static_cast<short*>(nullptr)); break;
    case VTK_UNSIGNED_SHORT: run(static_cast<unsigned short*>(nullptr)); break;
  }
  return true;
}

}  // namespace

int FastSphericalCode(float nx, float ny, float nz) { return SphericalCode(nx, ny, nz); }

bool CanEncodeGradients(int scalarType) {
  switch (scalarType) {
    case VTK_CHAR:
    case VTK_UNSIGNED_CHAR:
    case VTK_SHORT:
    case VTK_UNSIGNED_SHORT: return true;
    default: return false;
  }
}

bool ComputeEncodedGradients(const GradientSource& source, unsigned short* const* normals,
                             unsigned char* const* magnitudes, vtkDirectionEncoder* exactEncoder,
                             int threadCount) {
  return Encode(source, normals, magnitudes, exactEncoder, threadCount, nullptr);
}

bool ComputeEncodedNormalRows(const GradientSource& source, const std::vector<SampleRow>& rows,
                              unsigned short* const* normals, vtkDirectionEncoder* exactEncoder,
                              int threadCount) {
  for (const SampleRow& r : rows)
    if (r.y < 0 || r.y >= source.dims[1] || r.z < 0 || r.z >= source.dims[2] || r.x0 < 0 ||
        r.x1 < r.x0 || r.x1 >= source.dims[0])
      return false;
  return Encode(source, normals, nullptr, exactEncoder, threadCount, &rows);
}

}  // namespace volume3d
