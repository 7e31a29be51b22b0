#pragma once
// Contrast enhancement of 2D X-ray images: a percentile stretch followed by
// contrast-limited adaptive histogram equalisation (panoramic images) or by tile-wise
// equalisation with bilinear blending (other 2D images). Everything works in place on
// row-major 16-bit pixels read as unsigned, on the caller's thread.
#include <cstdint>

namespace zect::zd {

/// The largest number of regions across and down that ApplyCLAHE accepts.
struct ClaheLimits {
  unsigned maxRegionsX = 16;
  unsigned maxRegionsY = 16;
};

/// Percentile stretch, CLAHE on 12-bit data (regionsX x regionsY regions, clip 0.1), then
/// brightness normalisation (weight 1: mean about 10000) or, for any other weight, a blend of
/// weight x stretched input and (1 - weight) x stretched CLAHE image scaled to 0..32767.
/// Columns and rows beyond the last whole region come out 0 with weight 1. Regions below 1
/// leave the image unchanged.
void EnhanceXrayImage(uint16_t* pixels, int width, int height, int regionsX, int regionsY,
                      float weight);

/// Landscape images only (width >= height): percentile stretch to 0..60000 with dithered
/// samples, padding to a square, then equalisation over tiles of tileSize pixels with
/// clipped 256-bin histograms (clip fraction) blended bilinearly; the result lies in
/// 0..tileSize^2. Portrait images and tiles larger than the width are left unchanged.
void EqualizeXrayTiles(uint16_t* pixels, int width, int height, int tileSize, float clipFraction);

/// Zuiderveld's CLAHE on values in greyMin..greyMax (greyMax <= 4095). Returns 0, or
/// -1 / -2 too many regions across / down, -3 / -4 width / height not a whole number of
/// regions (or 0), -5 greyMax above 4095, -6 greyMin not below greyMax, -7 fewer than 2
/// regions either way, -8 no memory for the histograms. Clip factor exactly 1 changes
/// nothing; 0 bins means 128; excess counts above the clip limit are dropped. Values
/// outside greyMin..greyMax are binned as the nearest bound.
[[nodiscard]] int ApplyCLAHE(const ClaheLimits& limits, uint16_t* pixels, unsigned width,
                             unsigned height, unsigned greyMin, unsigned greyMax, unsigned regionsX,
                             unsigned regionsY, unsigned bins, float clipFactor);

/// Percentile stretch to 0..65535: low and high values are samples o and n - o of the
/// sorted even-index pixels (o = ceil(n x 0.0012)). Too few or flat samples: unchanged.
void StretchPercentiles(uint16_t* pixels, int64_t count);

/// Sorts ascending.
void SortSamples(float* samples, int64_t count);

// Steps of ApplyCLAHE and EqualizeXrayTiles, public for their tests.

/// Caps every bin at limit; the excess is dropped.
void ClipHistogram(unsigned* histogram, unsigned bins, unsigned limit);
/// Turns capped counts into a grey map: trunc(min + running sum x (max - min) / pixels),
/// single precision, at most greyMax.
void MapHistogram(unsigned* histogram, unsigned greyMin, unsigned greyMax, unsigned bins,
                  unsigned pixelsPerRegion);
/// Bilinear blend of four region maps over one sub-block of blockWidth x blockHeight pixels
/// starting at block; rows are imageWidth apart; greyToBin maps a pixel value to its bin
/// (the caller has clamped values into the table).
void InterpolateRegion(uint16_t* block, unsigned imageWidth, const unsigned* upperLeft,
                       const unsigned* upperRight, const unsigned* lowerLeft,
                       const unsigned* lowerRight, unsigned blockWidth, unsigned blockHeight,
                       const unsigned* greyToBin);
/// Counts a tileSize x tileSize tile (rows rowStride apart) into 256 float bins of v / 256.
void TileHistogram(float* histogram, const uint16_t* tile, int tileSize, int rowStride);
/// Caps every bin at tileSize^2 x (1 - keepFraction) and spreads the removed total evenly.
void ClipTileHistogram(float* histogram, float keepFraction, int tileSize, int bins);
/// Adds to each sample a value in 0..1 from a fixed-seed generator (draws scaled so the
/// smallest is 0 and the largest 1, so results repeat), then sorts ascending.
void DitherAndSortSamples(float* samples, int64_t count);
/// Sorts samples[first..last] (inclusive) ascending.
void QuickSortSamples(float* samples, int64_t first, int64_t last);

}  // namespace zect::zd
