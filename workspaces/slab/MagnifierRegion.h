#pragma once
// The magnifier's picture: the 61 x 61 neighbourhood of a cell, rows flipped, enlarged three times
// (cubic), mapped through the window to grey 32-bit pixels.
#include <cstdint>
#include <vector>

class vtkImageData;

struct MagnifierPicture {
  std::vector<std::uint32_t>
      pixels;  ///< width x height, bytes blue, green, red, alpha; rows top down
  int width = 0;
  int height = 0;
};

/// Fills picture around cell (i, j) of image (padded beyond its edges with air: -1024, 0 in an
/// unsigned image) with grey = (v - low) * 255 / (high - low) clamped to 0..255, low/high =
/// level -/+ window / 2. Returns the pixel count (181 x 181 for a full neighbourhood), or 1 when
/// no memory was obtained (pixels empty). A window below 2 divides by 1.
int ComputeMagnifierRegion(vtkImageData* image, const int ij[2], int level, int window,
                           MagnifierPicture& picture);

/// The grey of a value for the window (low, high), as the picture maps it.
int MagnifierGrey(int value, int low, int high);
