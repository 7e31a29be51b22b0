#pragma once
// CPU references of the three GPU filter routines: the same padding and the same
// per-pixel arithmetic (FilterPixels.h), so the GPU results can be checked
// against them. Arguments beyond the limits of GpuFilterLayout.h change nothing.
namespace zect::gpu {

/// Unsharp masking in place; 1, or 0 (image unchanged) for arguments out of range.
int SharpenOnCpu(float* image, int width, int height, int radius, int amount);
/// Patch-weighted 3x3 smoothing in place with zero padding.
void FilterMiddleOnCpu(float* image, int height, int width, int padX, int padY);
/// Salt-point removal in place with zero padding.
void SaltFilterOnCpu(float* image, int height, int width, int padX, int padY, int radius);

}  // namespace zect::gpu
