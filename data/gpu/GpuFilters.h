#pragma once
// The GPU filter routines on a float image in host memory (row by row, in place).
// Each call is synchronous and ends with a device reset; two threads must not run
// them at once. Every CUDA result is checked: on any failure, and for arguments
// beyond the limits of GpuFilterLayout.h, the image is left unchanged.
// Without nvcc at build time the routines are stubs and GpuKernelsBuilt() is false.
namespace zect::gpu {

/// True when this build carries the CUDA kernels.
bool GpuKernelsBuilt();
/// Makes a device current for the calling thread (cudaSetDevice); false on failure.
bool GpuSetDevice(int device);

/// Unsharp masking with a box mean in 512 x 512 tiles; 1, or 0 when nothing changed.
int SharpenOnGpu(float* image, int width, int height, int radius, int amount);
/// Patch-weighted 3x3 smoothing (kernel FilterMid) with zero padding.
void FilterMiddleOnGpu(float* image, int height, int width, int padX, int padY);
/// Replacement of isolated extreme points (kernel FilterSaltPoint) with zero padding.
void SaltFilterOnGpu(float* image, int height, int width, int padX, int padY, int radius);

}  // namespace zect::gpu
