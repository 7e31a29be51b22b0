/*
 * Prepares and unpacks the host buffers around the 2D filters. Sharpening makes a layout, pads the
 * image, copies each tile in with its border, writes the filtered centres back and finally cuts
 * out the image. The same layout must be used through all these steps, since every offset comes
 * from it. The other two filters need only the zero-padded copy.
 */
#include "data/gpu/GpuFilterLayout.h"

#include "data/gpu/FilterPixels.h"

#include <algorithm>
#include <cstring>

namespace zect::gpu {
namespace {

constexpr int kMaxPadding = 64;  // the device buffers of the filters carry at most this much

// Widens before multiplying, so a large image does not overflow int.
std::ptrdiff_t Index(int row, int col, int stride) {
  return static_cast<std::ptrdiff_t>(row) * stride + col;
}

}  // namespace

bool SharpenArgumentsValid(const float* image, int width, int height, int radius, int amount) {
  return image && width > 0 && height > 0 && radius >= 0 && amount >= 0;
}

bool FilterMiddleArgumentsValid(const float* image, int height, int width, int padX, int padY) {
  return image && width > 0 && height > 0 && padX >= 2 && padX <= kMaxPadding && padY >= 2 &&
         padY <= kMaxPadding;
}

// The window must fit in the padding. Padding of 1 is needed even at radius 0, because SaltPointAt
// averages the four direct neighbours.
bool SaltArgumentsValid(const float* image, int height, int width, int padX, int padY, int radius) {
  return image && width > 0 && height > 0 && padX >= 1 && padX <= kMaxPadding && padY >= 1 &&
         padY <= kMaxPadding && radius >= 0 && radius <= padX && radius <= padY;
}

// For width 1000, radius 2 and amount 3 the border is 5, tilesX is 2, paddedWidth is 2 * 512 + 10
// = 1034 and tileSide is 522.
SharpenLayout MakeSharpenLayout(int width, int height, int radius, int amount) {
  SharpenLayout layout;
  layout.border = radius + amount;
  layout.tilesX = (width + kSharpTile - 1) / kSharpTile;
  layout.tilesY = (height + kSharpTile - 1) / kSharpTile;
  layout.paddedWidth = layout.tilesX * kSharpTile + 2 * layout.border;
  layout.paddedHeight = layout.tilesY * kSharpTile + 2 * layout.border;
  layout.tileSide = kSharpTile + 2 * layout.border;
  return layout;
}

std::vector<float> PadForSharpen(const float* image, int width, int height,
                                 const SharpenLayout& layout) {
  const int p = layout.border, stride = layout.paddedWidth;
  std::vector<float> padded(static_cast<std::size_t>(layout.paddedHeight) * stride, 0.0f);
  for (int i = 0; i < height; ++i)
    std::memcpy(&padded[Index(p + i, p, stride)], image + Index(i, 0, width),
                sizeof(float) * width);
  // Image rows first, left to right, so each border column reads an image column or a
  // border cell filled before it (never left of column 0 for a one-pixel-wide image).
  for (int i = p; i < p + height; ++i)
    for (int j = 0; j < stride; ++j) {
      // The left border repeats the first columns in order, not mirrored: with p = 5 and an image
      // at least that wide, column 0 takes image column 0 and column 4 takes image column 4.
      if (j < p)
        padded[Index(i, j, stride)] = padded[Index(i, j + p, stride)];
      else if (j >= p + width)
        padded[Index(i, j, stride)] = padded[Index(i, std::max(j - p - 2, 0), stride)];
    }
  // Then the border rows take the whole first or last row, so the left corner blocks
  // get the same values as the right ones instead of zeros.
  for (int i = 0; i < layout.paddedHeight; ++i) {
    if (i >= p && i < p + height) continue;
    // With p = 5 and height 1000, rows 0 to 4 copy row 5, and rows from 1005 on copy row 1004.
    const int source = i < p ? p : p + height - 1;
    std::copy_n(&padded[Index(source, 0, stride)], stride, &padded[Index(i, 0, stride)]);
  }
  return padded;
}

// Tiles start 512 cells apart but are wider, so neighbours overlap by twice the border. With
// border 5, tile 1 covers columns 512 to 1033.
void CopyTileIn(const std::vector<float>& padded, const SharpenLayout& layout, int tx, int ty,
                float* tile) {
  const int side = layout.tileSide;
  for (int row = 0; row < side; ++row)
    std::memcpy(tile + Index(row, 0, side),
                &padded[Index(ty * kSharpTile + row, tx * kSharpTile, layout.paddedWidth)],
                sizeof(float) * side);
}

// Centres meet without overlapping, so tiles may be written in any order. Writing into the buffer
// CopyTileIn still reads would put filtered pixels into later tiles' borders.
void CopyTileCentreOut(const float* tile, const SharpenLayout& layout, int tx, int ty,
                       std::vector<float>& padded) {
  const int p = layout.border, side = layout.tileSide;
  for (int row = 0; row < kSharpTile; ++row)
    std::memcpy(&padded[Index(ty * kSharpTile + p + row, tx * kSharpTile + p, layout.paddedWidth)],
                tile + Index(p + row, p, side), sizeof(float) * kSharpTile);
}

// Leaves behind the border and the cells added by rounding up to whole tiles.
void CopyImageOut(const std::vector<float>& padded, const SharpenLayout& layout, int width,
                  int height, float* image) {
  const int p = layout.border;
  for (int i = 0; i < height; ++i)
    std::memcpy(image + Index(i, 0, width), &padded[Index(p + i, p, layout.paddedWidth)],
                sizeof(float) * width);
}

// With width 100 and padX 2 a row holds 104 floats, and the cells around the image keep their
// initial zero.
std::vector<float> PadWithZeros(const float* image, int height, int width, int padX, int padY) {
  const int stride = width + 2 * padX;
  std::vector<float> padded(static_cast<std::size_t>(height + 2 * padY) * stride, 0.0f);
  for (int i = 0; i < height; ++i)
    std::memcpy(&padded[Index(padY + i, padX, stride)], image + Index(i, 0, width),
                sizeof(float) * width);
  return padded;
}

}  // namespace zect::gpu
