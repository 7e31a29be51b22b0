// The CUDA module of the 2D filters: three kernels with their host routines, and
// three kernels, a texture and two constant arrays that nothing launches yet.
// The per-pixel arithmetic is shared with the CPU references (FilterPixels.h).
#include "data/gpu/GpuFilters.h"

#include "data/gpu/FilterPixels.h"
#include "data/gpu/GpuFilterLayout.h"

#include <cuda_runtime.h>

#include <cstddef>
#include <new>
#include <vector>

namespace zect::gpu {

// Weights of the Gaussian sharpening (up to 50 x 50) and the bilateral filter's
// spatial weights (21 x 21); no host routine fills them yet.
__constant__ float c_gaussKernel[2500];
__constant__ float w1G_constant[21 * 21];
// The bilateral filter's input image; never bound yet.
__device__ cudaTextureObject_t tex;

namespace {

// How the texture above is to be read: unnormalised coordinates, point filtering,
// clamped on all three axes, one float channel.
cudaTextureDesc MakeTextureDescription() {
  cudaTextureDesc description{};
  description.addressMode[0] = cudaAddressModeClamp;
  description.addressMode[1] = cudaAddressModeClamp;
  description.addressMode[2] = cudaAddressModeClamp;
  description.filterMode = cudaFilterModePoint;
  description.readMode = cudaReadModeElementType;
  description.normalizedCoords = 0;
  return description;
}
const cudaTextureDesc kTextureDescription = MakeTextureDescription();
const cudaChannelFormatDesc kTextureChannel = cudaCreateChannelDesc<float>();

}  // namespace

__global__ void SharpKernel(float* in, float* out, int radius, int amount) {
  const int x = blockIdx.x * blockDim.x + threadIdx.x;
  const int y = blockIdx.y * blockDim.y + threadIdx.y;
  if (x >= kSharpTile || y >= kSharpTile) return;
  const int p = radius + amount, side = kSharpTile + 2 * p;
  out[static_cast<std::ptrdiff_t>(y + p) * side + x + p] =
      SharpenAt(in, side, y + p, x + p, radius, amount);
}

__global__ void FilterMid(float* in, float* out, int width, int height, int padX, int padY) {
  const int x = blockIdx.x * blockDim.x + threadIdx.x;
  const int y = blockIdx.y * blockDim.y + threadIdx.y;
  if (x >= width || y >= height) return;
  const int stride = width + 2 * padX;
  out[static_cast<std::ptrdiff_t>(y + padY) * stride + x + padX] =
      FilterMidAt(in, stride, y + padY, x + padX);
}

__global__ void FilterSaltPoint(float* in, float* out, int width, int height, int padX, int padY,
                                int radius) {
  const int x = blockIdx.x * blockDim.x + threadIdx.x;
  const int y = blockIdx.y * blockDim.y + threadIdx.y;
  if (x >= width || y >= height) return;
  const int stride = width + 2 * padX;
  out[static_cast<std::ptrdiff_t>(y + padY) * stride + x + padX] =
      SaltPointAt(in, stride, y + padY, x + padX, radius);
}

// Trilinear samples of a 16-bit volume at probe points; -1024 outside the volume.
__global__ void cuExtractImageDataByProbe(short* out, short* volume, dim3 size, float* x, float* y,
                                          float* z, int count) {
  const int i = blockIdx.x * blockDim.x + threadIdx.x;
  if (i >= count) return;
  const float px = x[i], py = y[i], pz = z[i];
  if (!(px > 0 && py > 0 && pz > 0 && px < size.x - 1 && py < size.y - 1 && pz < size.z - 1)) {
    out[i] = -1024;
    return;
  }
  const int x0 = static_cast<int>(px), y0 = static_cast<int>(py), z0 = static_cast<int>(pz);
  const float fx = px - x0, fy = py - y0, fz = pz - z0;
  auto at = [&](int dx, int dy, int dz) {
    return static_cast<float>(
        volume[(static_cast<std::size_t>(z0 + dz) * size.y + y0 + dy) * size.x + x0 + dx]);
  };
  const float c00 = at(0, 0, 0) * (1 - fx) + at(1, 0, 0) * fx;
  const float c10 = at(0, 1, 0) * (1 - fx) + at(1, 1, 0) * fx;
  const float c01 = at(0, 0, 1) * (1 - fx) + at(1, 0, 1) * fx;
  const float c11 = at(0, 1, 1) * (1 - fx) + at(1, 1, 1) * fx;
  const float c0 = c00 * (1 - fy) + c10 * fy, c1 = c01 * (1 - fy) + c11 * fy;
  out[i] = static_cast<short>(c0 * (1 - fz) + c1 * fz);
}

// 16-bit sharpening 2v - (v convolved with c_gaussKernel), through shared memory,
// clamped to +-32767; pixels within the kernel size of the border stay as they are.
__global__ void Sharp_gaussFilterOnGPU_short(short* in, short* out, int width, int height,
                                             int kernelSize) {
  constexpr int kBlock = 16, kMaxHalf = 24;
  __shared__ float tile[kBlock + 2 * kMaxHalf][kBlock + 2 * kMaxHalf];
  const int half = kernelSize / 2;
  const int x = blockIdx.x * kBlock + threadIdx.x, y = blockIdx.y * kBlock + threadIdx.y;
  for (int ty = threadIdx.y; ty < kBlock + 2 * half; ty += kBlock)
    for (int tx = threadIdx.x; tx < kBlock + 2 * half; tx += kBlock) {
      const int sx = min(max(static_cast<int>(blockIdx.x * kBlock) + tx - half, 0), width - 1);
      const int sy = min(max(static_cast<int>(blockIdx.y * kBlock) + ty - half, 0), height - 1);
      if (half <= kMaxHalf) tile[ty][tx] = in[static_cast<std::size_t>(sy) * width + sx];
    }
  __syncthreads();
  if (x >= width || y >= height || half > kMaxHalf) return;
  const std::size_t index = static_cast<std::size_t>(y) * width + x;
  if (x < kernelSize || y < kernelSize || x >= width - kernelSize || y >= height - kernelSize) {
    out[index] = in[index];
    return;
  }
  float blurred = 0;
  for (int dy = 0; dy < kernelSize; ++dy)
    for (int dx = 0; dx < kernelSize; ++dx)
      blurred += tile[threadIdx.y + dy][threadIdx.x + dx] * c_gaussKernel[dy * kernelSize + dx];
  const float value = 2.0f * tile[threadIdx.y + half][threadIdx.x + half] - blurred;
  out[index] = static_cast<short>(fminf(fmaxf(value, -32767.0f), 32767.0f));
}

// Bilateral filter of the image behind `tex`: spatial weights from w1G_constant,
// range weight exp(-d^2 / (2 sigma^2)).
__global__ void bilateralGpu_modify(float* out, float sigma, int width, int height, int radius) {
  const int x = blockIdx.x * blockDim.x + threadIdx.x;
  const int y = blockIdx.y * blockDim.y + threadIdx.y;
  if (x >= width || y >= height || radius > 10) return;
  const float centre = tex2D<float>(tex, x + 0.5f, y + 0.5f);
  float weighted = 0, weights = 0;
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      const float value = tex2D<float>(tex, x + dx + 0.5f, y + dy + 0.5f);
      const float d = value - centre;
      const float w = w1G_constant[(dy + 10) * 21 + dx + 10] * expf(-d * d / (2 * sigma * sigma));
      weighted += w * value;
      weights += w;
    }
  out[static_cast<std::size_t>(y) * width + x] = weights > 0 ? weighted / weights : centre;
}

namespace {

// Device memory freed on every path.
class DeviceBuffer {
 public:
  explicit DeviceBuffer(std::size_t floats) {
    if (cudaMalloc(&data_, floats * sizeof(float)) != cudaSuccess) data_ = nullptr;
  }
  ~DeviceBuffer() {
    if (data_) cudaFree(data_);
  }
  DeviceBuffer(const DeviceBuffer&) = delete;
  DeviceBuffer& operator=(const DeviceBuffer&) = delete;
  float* get() const { return data_; }

 private:
  float* data_ = nullptr;
};

bool Ok(cudaError_t result) { return result == cudaSuccess; }

bool Upload(float* device, const float* host, std::size_t floats) {
  return Ok(cudaMemcpy(device, host, floats * sizeof(float), cudaMemcpyHostToDevice));
}

bool Download(float* host, const float* device, std::size_t floats) {
  return Ok(cudaMemcpy(host, device, floats * sizeof(float), cudaMemcpyDeviceToHost));
}

bool Finish() { return Ok(cudaGetLastError()) && Ok(cudaDeviceSynchronize()); }

// Runs the tiled sharpening into `padded output`; false on any CUDA failure.
bool SharpenTiles(const std::vector<float>& input, const SharpenLayout& layout, int radius,
                  int amount, std::vector<float>& output) {
  const std::size_t tileFloats = static_cast<std::size_t>(layout.tileSide) * layout.tileSide;
  std::vector<float> tile(tileFloats);
  DeviceBuffer in(tileFloats), out(tileFloats);
  if (!in.get() || !out.get()) return false;
  const dim3 block(16, 16), grid(kSharpTile / 16, kSharpTile / 16);
  for (int ty = 0; ty < layout.tilesY; ++ty)
    for (int tx = 0; tx < layout.tilesX; ++tx) {
      CopyTileIn(input, layout, tx, ty, tile.data());
      if (!Upload(in.get(), tile.data(), tileFloats) || !Upload(out.get(), tile.data(), tileFloats))
        return false;
      SharpKernel<<<grid, block>>>(in.get(), out.get(), radius, amount);
      if (!Finish() || !Download(tile.data(), out.get(), tileFloats)) return false;
      CopyTileCentreOut(tile.data(), layout, tx, ty, output);
    }
  return true;
}

template <typename Launch>
bool FilterPaddedOnDevice(float* image, int height, int width, int padX, int padY, Launch launch) {
  const std::vector<float> padded = PadWithZeros(image, height, width, padX, padY);
  const int stride = width + 2 * padX;
  DeviceBuffer in(padded.size()), out(padded.size());
  if (!in.get() || !out.get()) return false;
  if (!Upload(in.get(), padded.data(), padded.size()) ||
      !Ok(cudaMemset(out.get(), 0, padded.size() * sizeof(float))))
    return false;
  const dim3 block(16, 16), grid((width + 15) / 16, (height + 15) / 16);
  launch(grid, block, in.get(), out.get());
  std::vector<float> result(padded.size());
  if (!Finish() || !Download(result.data(), out.get(), result.size())) return false;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image[static_cast<std::ptrdiff_t>(y) * width + x] =
          result[static_cast<std::ptrdiff_t>(y + padY) * stride + x + padX];
  return true;
}

}  // namespace

bool GpuKernelsBuilt() { return true; }

bool GpuSetDevice(int device) { return Ok(cudaSetDevice(device)); }

int SharpenOnGpu(float* image, int width, int height, int radius, int amount) {
  if (!SharpenArgumentsValid(image, width, height, radius, amount)) return 0;
  bool done = false;
  try {
    const SharpenLayout layout = MakeSharpenLayout(width, height, radius, amount);
    const std::vector<float> input = PadForSharpen(image, width, height, layout);
    std::vector<float> output(input.size(), 0.0f);
    done = SharpenTiles(input, layout, radius, amount, output);
    if (done) CopyImageOut(output, layout, width, height, image);
  } catch (const std::bad_alloc&) {
    done = false;
  }
  cudaDeviceReset();
  return done ? 1 : 0;
}

void FilterMiddleOnGpu(float* image, int height, int width, int padX, int padY) {
  if (!FilterMiddleArgumentsValid(image, height, width, padX, padY)) return;
  try {
    FilterPaddedOnDevice(image, height, width, padX, padY,
                         [&](dim3 grid, dim3 block, float* in, float* out) {
                           FilterMid<<<grid, block>>>(in, out, width, height, padX, padY);
                         });
  } catch (const std::bad_alloc&) {
  }
  cudaDeviceReset();
}

void SaltFilterOnGpu(float* image, int height, int width, int padX, int padY, int radius) {
  if (!SaltArgumentsValid(image, height, width, padX, padY, radius)) return;
  try {
    FilterPaddedOnDevice(
        image, height, width, padX, padY, [&](dim3 grid, dim3 block, float* in, float* out) {
          FilterSaltPoint<<<grid, block>>>(in, out, width, height, padX, padY, radius);
        });
  } catch (const std::bad_alloc&) {
  }
  cudaDeviceReset();
}

}  // namespace zect::gpu
