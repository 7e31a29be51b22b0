/*
 * Runs three image filters on the CPU, in place on a float image stored row by row. Each entry
 * point checks its arguments first and leaves the image alone when they fail, then works from a
 * padded copy. Reads come from the copy and writes go to the image, so a pixel already filtered
 * never feeds the window of its neighbour.
 */
#include "data/gpu/GpuFilterReference.h"

#include "data/gpu/FilterPixels.h"
#include "data/gpu/GpuFilterLayout.h"

#include <new>
#include <vector>

namespace zect::gpu {
namespace {

template <typename PixelFunction>
void FilterPadded(float* image, int height, int width, int padX, int padY, PixelFunction pixel) {
  const std::vector<float> padded = PadWithZeros(image, height, width, padX, padY);
  // Padding sits on both sides of a row: width 100 with padX 2 gives a stride of 104, and the
  // first image pixel is found at row padY, column 2.
  const int stride = width + 2 * padX;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image[static_cast<std::ptrdiff_t>(y) * width + x] =
          pixel(padded.data(), stride, y + padY, x + padX);
}

}  // namespace

int SharpenOnCpu(float* image, int width, int height, int radius, int amount) {
  if (!SharpenArgumentsValid(image, width, height, radius, amount)) return 0;
  try {
    const SharpenLayout layout = MakeSharpenLayout(width, height, radius, amount);
    // The copy is allocated before the first pixel is written, so running out of memory here
    // returns 0 with the image unchanged.
    const std::vector<float> padded = PadForSharpen(image, width, height, layout);
    // Every tile is a verbatim block of the padded image and the window never leaves
    // it, so filtering the padded image directly gives the tiled result.
    const int p = layout.border;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        image[static_cast<std::ptrdiff_t>(y) * width + x] =
            SharpenAt(padded.data(), layout.paddedWidth, y + p, x + p, radius, amount);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

void FilterMiddleOnCpu(float* image, int height, int width, int padX, int padY) {
  if (!FilterMiddleArgumentsValid(image, height, width, padX, padY)) return;
  FilterPadded(image, height, width, padX, padY, FilterMidAt);
}

void SaltFilterOnCpu(float* image, int height, int width, int padX, int padY, int radius) {
  if (!SaltArgumentsValid(image, height, width, padX, padY, radius)) return;
  FilterPadded(image, height, width, padX, padY,
               [radius](const float* in, int stride, int y, int x) {
                 return SaltPointAt(in, stride, y, x, radius);
               });
}

}  // namespace zect::gpu
