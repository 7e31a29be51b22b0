#pragma once
// Host-side buffers of the three 2D filters: argument limits, the padded
// sharpening image and its 512 x 512 tiles, the zero-padded neighbourhood image.
// Shared by the CUDA host routines and their CPU references.
#include <cstddef>
#include <vector>

namespace zect::gpu {

/// Sharpening: radius and amount at least 0, a non-empty image.
bool SharpenArgumentsValid(const float* image, int width, int height, int radius, int amount);
/// FilterMiddle: padding 2..64 on both axes (the kernel reads two pixels beyond).
bool FilterMiddleArgumentsValid(const float* image, int height, int width, int padX, int padY);
/// Salt filter: padding 1..64, window radius 0..min(padX, padY).
bool SaltArgumentsValid(const float* image, int height, int width, int padX, int padY, int radius);

/// Geometry of the tiled sharpening: p = radius + amount cells of border around the
/// image, which is rounded up to whole tiles; each tile carries its border.
struct SharpenLayout {
  int border = 0;        ///< p
  int paddedWidth = 0;   ///< S = tilesX * 512 + 2p
  int paddedHeight = 0;  ///< G = tilesY * 512 + 2p
  int tileSide = 0;      ///< T = 512 + 2p
  int tilesX = 0;
  int tilesY = 0;
};
SharpenLayout MakeSharpenLayout(int width, int height, int radius, int amount);

/// The padded input of the sharpening (G rows of S floats): the image at (p, p),
/// border columns repeating the image columns as the filter has always done, then
/// the border rows copying the first and last image row whole, corners included.
std::vector<float> PadForSharpen(const float* image, int width, int height,
                                 const SharpenLayout& layout);
/// Copies the T x T block of tile (tx, ty) out of the padded input.
void CopyTileIn(const std::vector<float>& padded, const SharpenLayout& layout, int tx, int ty,
                float* tile);
/// Writes the 512 x 512 centre of a filtered tile into the padded output.
void CopyTileCentreOut(const float* tile, const SharpenLayout& layout, int tx, int ty,
                       std::vector<float>& padded);
/// Copies the image area of the padded output over the image.
void CopyImageOut(const std::vector<float>& padded, const SharpenLayout& layout, int width,
                  int height, float* image);

/// The zero-padded input of FilterMiddle and the salt filter: height + 2 padY rows
/// of width + 2 padX floats, the image at (padY, padX).
std::vector<float> PadWithZeros(const float* image, int height, int width, int padX, int padY);

}  // namespace zect::gpu
