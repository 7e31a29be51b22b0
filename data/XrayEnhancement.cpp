/*
 * Rewrites 16-bit X-ray pixels in place along two separate paths. Both take a low and a high value
 * from the sorted even-index pixels and stretch the image linearly between them. EnhanceXrayImage
 * then runs ApplyCLAHE on a 12-bit copy cropped to whole regions, and either normalises its
 * brightness or blends it with the stretched image. EqualizeXrayTiles pads the image to a square,
 * builds one cumulative histogram per tile and blends the nearest ones at each pixel. Scratch
 * buffers are local, so no state passes from one call to the next.
 */
#include "data/XrayEnhancement.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <random>
#include <vector>

namespace zect::zd {
namespace {

constexpr int kTileBins = 256;

/// The even-index pixels as floats (n = count / 2 of them).
std::vector<float> PercentileSamples(const uint16_t* pixels, int64_t count) {
  std::vector<float> samples(static_cast<size_t>(count / 2));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = pixels[2 * i];
  return samples;
}

/// Low and high percentile values of sorted samples; false when there are too few samples
/// or they are flat (the stretch would divide by zero).
bool PercentileBounds(const std::vector<float>& sorted, float fraction, float& low, float& high) {
  const int64_t n = static_cast<int64_t>(sorted.size());
  // Rounding up makes offset at least 1 for a non-empty set, which keeps n - offset inside the
  // array. 1000 samples at 0.0012 give ceil(1.2) = 2, so the bounds are sorted[2] and sorted[998].
  const auto offset = static_cast<int64_t>(std::ceil(static_cast<float>(n) * fraction));
  // No samples give 0 >= 0 and two give 1 >= 1: both stop here, before any element is read.
  if (offset >= n - offset) return false;
  low = sorted[static_cast<size_t>(offset)];
  high = sorted[static_cast<size_t>(n - offset)];
  return high > low;
}

// Needs high above low, which PercentileBounds has checked. low maps to 0 and high to top, but the
// clamp is at 65535, not at top: with low 100, high 1100 and top 60000, a pixel of 1150 becomes
// 63000.
void StretchTo(uint16_t* pixels, int64_t count, float low, float high, float top) {
  const float span = high - low;
  for (int64_t i = 0; i < count; ++i) {
    const float v = (static_cast<float>(pixels[i]) - low) * top / span;
    pixels[i] = static_cast<uint16_t>(std::clamp(v, 0.0f, 65535.0f));
  }
}

/// Map of one tile at u = v / 256 (u at most 255).
float TileValue(const float* cdf, float u) {
  // The last bin has no right neighbour: cdf[256] would lie past this tile's map. Below it the two
  // nearest entries are mixed, so u = 10.25 gives 0.75 x cdf[10] + 0.25 x cdf[11].
  if (u >= 255.0f) return cdf[255];
  const int whole = static_cast<int>(u);
  const float part = u - static_cast<float>(whole);
  return (1.0f - part) * cdf[whole] + part * cdf[whole + 1];
}

}  // namespace

void SortSamples(float* samples, int64_t count) {
  if (count > 1) std::sort(samples, samples + count);
}

void QuickSortSamples(float* samples, int64_t first, int64_t last) {
  // last is inclusive while std::sort wants one past the end, hence the + 1.
  if (last > first) std::sort(samples + first, samples + last + 1);
}

void DitherAndSortSamples(float* samples, int64_t count) {
  if (count <= 0) return;
  // A fixed seed: the same image enhances to the same pixels every time.
  std::minstd_rand generator(20240501u);
  std::uniform_int_distribution<int> draw(0, 32767);
  std::vector<int> draws(static_cast<size_t>(count));
  for (auto& d : draws) d = draw(generator);
  // The draws are scaled by their own extremes: between 100 and 32100, a draw of 16100 adds 0.5. A
  // single sample has span 0 and gets nothing added.
  const auto [smallest, largest] = std::minmax_element(draws.begin(), draws.end());
  const float low = static_cast<float>(*smallest);
  const float span = static_cast<float>(*largest - *smallest);
  for (int64_t i = 0; i < count; ++i)
    samples[i] +=
        span > 0 ? (static_cast<float>(draws[static_cast<size_t>(i)]) - low) / span : 0.0f;
  QuickSortSamples(samples, 0, count - 1);
}

void StretchPercentiles(uint16_t* pixels, int64_t count) {
  // The samples are a copy, so sorting them leaves the pixels in their places.
  std::vector<float> samples = PercentileSamples(pixels, count);
  SortSamples(samples.data(), static_cast<int64_t>(samples.size()));
  float low = 0, high = 0;
  if (!PercentileBounds(samples, 0.0012f, low, high)) return;
  StretchTo(pixels, count, low, high, 65535.0f);
}

void ClipHistogram(unsigned* histogram, unsigned bins, unsigned limit) {
  for (unsigned i = 0; i < bins; ++i) histogram[i] = std::min(histogram[i], limit);
}

void MapHistogram(unsigned* histogram, unsigned greyMin, unsigned greyMax, unsigned bins,
                  unsigned pixelsPerRegion) {
  // The divisor is the full pixel count, not the count left after clipping, so a clipped region
  // ends below greyMax. With greys 0..4095 and 65536 pixels, a running sum of 4096 maps to 4096 x
  // 4095 / 65536 = 255.
  const float scale = static_cast<float>(greyMax - greyMin) / static_cast<float>(pixelsPerRegion);
  unsigned long long sum = 0;
  for (unsigned i = 0; i < bins; ++i) {
    // Each count is added before its slot is overwritten, so one array serves first as histogram
    // and then as map.
    sum += histogram[i];
    const float mapped = static_cast<float>(greyMin) + static_cast<float>(sum) * scale;
    histogram[i] = std::min(static_cast<unsigned>(mapped), greyMax);
  }
}

void InterpolateRegion(uint16_t* block, unsigned imageWidth, const unsigned* upperLeft,
                       const unsigned* upperRight, const unsigned* lowerLeft,
                       const unsigned* lowerRight, unsigned blockWidth, unsigned blockHeight,
                       const unsigned* greyToBin) {
  const unsigned long long area = static_cast<unsigned long long>(blockWidth) * blockHeight;
  // Regions one pixel wide or high have empty half bands, which end here.
  if (area == 0) return;
  for (unsigned i = 0; i < blockHeight; ++i) {
    uint16_t* row = block + static_cast<size_t>(i) * imageWidth;
    // The four weights add up to area, so the blend stays between the lowest and highest of the
    // four greys. In a 4 x 4 block at i = 1, j = 1 they are 9, 3, 3 and 1 of 16.
    const unsigned long long up = blockHeight - i, down = i;
    for (unsigned j = 0; j < blockWidth; ++j) {
      // The bin comes from the pixel's old value, which is then overwritten. Blocks must therefore
      // not overlap, or a grey already mapped would be mapped again.
      const unsigned g = greyToBin[row[j]];
      const unsigned long long left = blockWidth - j, right = j;
      const unsigned long long sum = up * (left * upperLeft[g] + right * upperRight[g]) +
                                     down * (left * lowerLeft[g] + right * lowerRight[g]);
      row[j] = static_cast<uint16_t>(sum / area);
    }
  }
}

int ApplyCLAHE(const ClaheLimits& limits, uint16_t* pixels, unsigned width, unsigned height,
               unsigned greyMin, unsigned greyMax, unsigned regionsX, unsigned regionsY,
               unsigned bins, float clipFactor) {
  if (regionsX > limits.maxRegionsX) return -1;
  if (regionsY > limits.maxRegionsY) return -2;
  // An empty image has empty regions (the map would divide by zero): refused like a
  // width or height that is no whole number of regions.
  if (width == 0 || (regionsX > 0 && width % regionsX != 0)) return -3;
  // The test for regions above 0 keeps the remainder from dividing by zero; a region count of 0
  // passes on to the check for fewer than 2.
  if (height == 0 || (regionsY > 0 && height % regionsY != 0)) return -4;
  if (greyMax > 4095) return -5;
  if (greyMin >= greyMax) return -6;
  if (regionsX < 2 || regionsY < 2) return -7;
  // Placed after the checks, so bad arguments are still reported when the factor is 1.
  if (clipFactor == 1.0f) return 0;
  if (bins == 0) bins = 128;

  const unsigned sx = width / regionsX, sy = height / regionsY;
  const unsigned long long perRegion = static_cast<unsigned long long>(sx) * sy;
  // This cap holds for a factor of 0 or below, whatever the region size.
  unsigned clipLimit = 1u << 14;
  if (clipFactor > 0) {
    // A region of 256 x 256 pixels with 4096 bins and factor 0.1 gives 1.6, cut to 1. Smaller
    // regions would reach 0 and empty the whole histogram, so the cap is at least 1.
    clipLimit = static_cast<unsigned>(clipFactor * static_cast<float>(perRegion) / bins);
    clipLimit = std::max(clipLimit, 1u);
  }

  std::vector<unsigned> maps;
  std::vector<unsigned> greyToBin;
  try {
    // One run of bins entries per region, region rows one after another. Each run is counted,
    // clipped and turned into a grey map in place.
    maps.assign(static_cast<size_t>(regionsX) * regionsY * bins, 0);
    greyToBin.assign(65536, 0);
  } catch (const std::bad_alloc&) {
    return -8;
  }
  // Every 16-bit value has an entry: values outside the grey range take the nearest bound's bin.
  const unsigned binSize = (greyMax - greyMin) / bins + 1;
  // The + 1 in binSize keeps the highest bin below bins: for 0..4095 in 128 bins the size is 31 +
  // 1 = 32, and 4095 / 32 = 127.
  for (unsigned v = 0; v < 65536; ++v)
    greyToBin[v] = (std::clamp(v, greyMin, greyMax) - greyMin) / binSize;

  // Every map must be finished before the blending below starts, since blending overwrites the
  // pixels counted here.
  for (unsigned ry = 0; ry < regionsY; ++ry) {
    for (unsigned rx = 0; rx < regionsX; ++rx) {
      unsigned* histogram = &maps[(static_cast<size_t>(ry) * regionsX + rx) * bins];
      for (unsigned y = 0; y < sy; ++y) {
        const uint16_t* row = pixels + (static_cast<size_t>(ry) * sy + y) * width + rx * sx;
        for (unsigned x = 0; x < sx; ++x) ++histogram[greyToBin[row[x]]];
      }
      ClipHistogram(histogram, bins, clipLimit);
      MapHistogram(histogram, greyMin, greyMax, bins, static_cast<unsigned>(perRegion));
    }
  }

  auto map = [&](unsigned ry, unsigned rx) {
    return &maps[(static_cast<size_t>(ry) * regionsX + rx) * bins];
  };
  // Bands and columns placed explicitly: with an odd region size the half bands cover one
  // row (column) less than the image, and that last row (column) keeps its values.
  unsigned y0 = 0;
  // Full bands run from one region centre to the next, with a half band at either end, so there is
  // one band more than regions. Four regions of 100 rows give bands of 50, 100, 100, 100 and 50.
  for (unsigned by = 0; by <= regionsY; ++by) {
    // For by = 0 the unsigned by - 1 wraps round; the branch below replaces it before it is used.
    unsigned bandHeight = sy, upper = by - 1, lower = by;
    if (by == 0) {
      bandHeight = sy / 2;
      // Beyond the outermost centres there is no second region, so the same map stands on both
      // sides and the blend has no effect along this axis.
      upper = lower = 0;
    } else if (by == regionsY) {
      bandHeight = sy / 2;
      upper = lower = regionsY - 1;
    }
    unsigned x0 = 0;
    for (unsigned bx = 0; bx <= regionsX; ++bx) {
      unsigned bandWidth = sx, left = bx - 1, right = bx;
      if (bx == 0) {
        bandWidth = sx / 2;
        left = right = 0;
      } else if (bx == regionsX) {
        bandWidth = sx / 2;
        left = right = regionsX - 1;
      }
      InterpolateRegion(pixels + static_cast<size_t>(y0) * width + x0, width, map(upper, left),
                        map(upper, right), map(lower, left), map(lower, right), bandWidth,
                        bandHeight, greyToBin.data());
      x0 += bandWidth;
    }
    y0 += bandHeight;
  }
  return 0;
}

void EnhanceXrayImage(uint16_t* pixels, int width, int height, int regionsX, int regionsY,
                      float weight) {
  if (!pixels || width <= 0 || height <= 0 || regionsX < 1 || regionsY < 1) return;
  const size_t count = static_cast<size_t>(width) * height;
  // The stretch works on a copy that is kept to the end, because the blend needs it after pixels
  // has been overwritten.
  std::vector<uint16_t> stretched(pixels, pixels + count);
  StretchPercentiles(stretched.data(), static_cast<int64_t>(count));
  const bool blend = weight != 1.0f;

  // ApplyCLAHE accepts only whole regions: a width of 1000 with 16 regions is cut to 992. An image
  // narrower than its region count gives an empty block, which ApplyCLAHE refuses.
  const int blockWidth = width - width % regionsX;
  const int blockHeight = height - height % regionsY;
  const size_t blockCount = static_cast<size_t>(blockWidth) * blockHeight;
  std::vector<uint16_t> block(blockCount);
  for (int y = 0; y < blockHeight; ++y)
    for (int x = 0; x < blockWidth; ++x) {
      const double v = stretched[static_cast<size_t>(y) * width + x];
      // 32768 becomes 2048, while 65535 becomes 4096, one past 12 bits, hence the min below.
      const auto twelveBits = static_cast<unsigned>(std::floor(v / 65535.0 * 4096.0));
      block[static_cast<size_t>(y) * blockWidth + x] =
          static_cast<uint16_t>(std::min(twelveBits, 4095u));
    }
  // On an error code the block stays at 12 bits, as the enhancement has always done.
  (void)ApplyCLAHE(ClaheLimits{}, block.data(), static_cast<unsigned>(blockWidth),
                   static_cast<unsigned>(blockHeight), 0, 4095, static_cast<unsigned>(regionsX),
                   static_cast<unsigned>(regionsY), 4096, 0.1f);
  // Brings the block from 12 bits up to the scale of the stretched image before the two are mixed.
  // It must come before the mean, which fills the clahe margin on that same scale.
  if (blend) StretchPercentiles(block.data(), static_cast<int64_t>(blockCount));

  double sum = 0;
  for (uint16_t v : block) sum += v;
  const float mean = blockCount ? static_cast<float>(sum / static_cast<double>(blockCount)) : 0.0f;

  std::vector<float> clahe;
  if (blend) {
    // Pixels beyond the last whole region have no CLAHE value and blend with the block's mean
    // instead.
    clahe.assign(count, mean);
    for (int y = 0; y < blockHeight; ++y)
      for (int x = 0; x < blockWidth; ++x)
        clahe[static_cast<size_t>(y) * width + x] = block[static_cast<size_t>(y) * blockWidth + x];
  }

  // A black block has no brightness to normalise.
  if (mean > 0) {
    // A mean of 200 gives a gain of 50, and a pixel of 178 becomes (178 + 22) x 50 = 10000. The
    // blend copied its values into clahe before this, so the gain shows only with weight 1.
    const float gain = 10000.0f / mean;
    for (auto& v : block)
      v = static_cast<uint16_t>(std::min((static_cast<float>(v) + 22.0f) * gain, 65535.0f));
    if (blockCount > 1) block[1] = 0;
  }
  // Clears the margin outside the block, which the row copy below does not reach.
  std::fill(pixels, pixels + count, uint16_t{0});
  for (int y = 0; y < blockHeight; ++y)
    std::copy_n(block.data() + static_cast<size_t>(y) * blockWidth, blockWidth,
                pixels + static_cast<size_t>(y) * width);
  if (!blend) return;

  std::vector<float> mixed(count);
  for (size_t i = 0; i < count; ++i)
    mixed[i] = weight * static_cast<float>(stretched[i]) + (1.0f - weight) * clahe[i];
  // The border of the window is 2 Rx + 2 on both axes; a window left empty by a small image
  // takes the whole image instead.
  const int border = 2 * regionsX + 2;
  // With 16 regions the border is 34, so an image 1000 wide is measured over columns 34 to 965.
  int x0 = border, x1 = width - border - 1, y0 = border, y1 = height - border - 1;
  if (x0 > x1 || y0 > y1) {
    x0 = y0 = 0;
    x1 = width - 1;
    y1 = height - 1;
  }
  float low = 10000000.0f, high = -10000000.0f;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const float v = mixed[static_cast<size_t>(y) * width + x];
      low = std::min(low, v);
      high = std::max(high, v);
    }
  // The range comes from the window but is applied to the whole image, so border pixels outside it
  // are clamped. A flat window turns everything to 0.
  const float span = high - low;
  for (size_t i = 0; i < count; ++i) {
    const float v = span > 0 ? (mixed[i] - low) * 32767.0f / span : 0.0f;
    pixels[i] = static_cast<uint16_t>(std::clamp(v, 0.0f, 32767.0f));
  }
}

void TileHistogram(float* histogram, const uint16_t* tile, int tileSize, int rowStride) {
  std::fill(histogram, histogram + kTileBins, 0.0f);
  for (int y = 0; y < tileSize; ++y) {
    const uint16_t* row = tile + static_cast<size_t>(y) * rowStride;
    // A pixel of 60000 falls into bin 234. The pixels must already be stretched, as the bins
    // always span the full 16 bits.
    for (int x = 0; x < tileSize; ++x) histogram[row[x] / 256] += 1.0f;
  }
}

void ClipTileHistogram(float* histogram, float keepFraction, int tileSize, int bins) {
  // For tiles of 100 pixels and a keepFraction of 0.98 the limit is about 200. A bin of 712 then
  // loses 512, and each of 256 bins gains 2, so a capped bin ends at 202, above the limit.
  const float limit =
      static_cast<float>(tileSize) * static_cast<float>(tileSize) * (1.0f - keepFraction);
  float removed = 0;
  for (int i = 0; i < bins; ++i)
    if (histogram[i] > limit) {
      removed += histogram[i] - limit;
      histogram[i] = limit;
    }
  const float share = removed / static_cast<float>(bins);
  // Unlike ClipHistogram, this keeps the total count, so the cumulative sum still ends at about
  // tileSize squared.
  for (int i = 0; i < bins; ++i) histogram[i] += share;
}

void EqualizeXrayTiles(uint16_t* pixels, int width, int height, int tileSize, float clipFraction) {
  if (!pixels || width <= 0 || height <= 0 || width < height) return;
  if (tileSize < 1 || width / tileSize < 1) return;
  const size_t count = static_cast<size_t>(width) * height;

  std::vector<float> samples = PercentileSamples(pixels, static_cast<int64_t>(count));
  DitherAndSortSamples(samples.data(), static_cast<int64_t>(samples.size()));
  float low = 0, high = 0;
  // With too few or flat samples the pixels keep their values and the equalisation goes on with
  // them.
  if (PercentileBounds(samples, 0.003f, low, high))
    StretchTo(pixels, static_cast<int64_t>(count), low, high, 60000.0f);

  const int side = width;
  std::vector<uint16_t> padded;
  uint16_t* square = pixels;
  if (height < width) {
    double sum = 0;
    for (size_t i = 0; i < count; ++i) sum += pixels[i];
    // Taken after the stretch, so the padding has the brightness of the pixels it joins. Padding
    // rows inside a tile are counted in its histogram.
    const auto mean = static_cast<uint16_t>(sum / static_cast<double>(count));
    padded.assign(static_cast<size_t>(side) * side, mean);
    // The square has the image's width, so the rows line up and one copy fills its top.
    std::copy_n(pixels, count, padded.begin());
    square = padded.data();
  }

  // Columns and rows past the last whole tile are in no histogram: with a side of 1000 and tiles
  // of 300, pixels from 900 on are only mapped, through the last tile.
  const int tiles = side / tileSize;
  std::vector<float> cdfs(static_cast<size_t>(tiles) * tiles * kTileBins);
  for (int ty = 0; ty < tiles; ++ty)
    for (int tx = 0; tx < tiles; ++tx) {
      float* cdf = &cdfs[(static_cast<size_t>(ty) * tiles + tx) * kTileBins];
      TileHistogram(cdf, square + static_cast<size_t>(ty) * tileSize * side + tx * tileSize,
                    tileSize, side);
      ClipTileHistogram(cdf, 1.0f - clipFraction, tileSize, kTileBins);
      // The running sum turns the counts into the tile's grey map, with no scaling to 16 bits.
      for (int k = 1; k < kTileBins; ++k) cdf[k] += cdf[k - 1];
    }
  auto tileCdf = [&](int ty, int tx) {
    return &cdfs[(static_cast<size_t>(ty) * tiles + tx) * kTileBins];
  };

  const int half = tileSize / 2;
  const float lastTile = static_cast<float>(tiles - 1);
  for (int y = 0; y < side; ++y) {
    // Position in tiles, measured from tile centres: with tiles of 100, row 75 gives 0.25, a
    // quarter of the way from tile 0 to tile 1. Rows before the first centre or after the last
    // clamp to that tile.
    const float fy = std::clamp(static_cast<float>(y - half) / tileSize, 0.0f, lastTile);
    const int k = static_cast<int>(std::floor(fy));
    // At the last tile k1 equals k and dy is 0, so no tile past the end is read.
    const int k1 = std::min(k + 1, tiles - 1);
    const float dy = fy - static_cast<float>(k);
    uint16_t* row = square + static_cast<size_t>(y) * side;
    for (int x = 0; x < side; ++x) {
      const float fx = std::clamp(static_cast<float>(x - half) / tileSize, 0.0f, lastTile);
      const int l = static_cast<int>(std::floor(fx));
      const int l1 = std::min(l + 1, tiles - 1);
      const float dx = fx - static_cast<float>(l);
      // 65535 / 256 is just under 256 and is cut to 255, the last entry of a map.
      const float u = std::min(static_cast<float>(row[x]) / 256.0f, 255.0f);
      const float v = (1 - dy) * (1 - dx) * TileValue(tileCdf(k, l), u) +
                      dy * (1 - dx) * TileValue(tileCdf(k1, l), u) +
                      (1 - dy) * dx * TileValue(tileCdf(k, l1), u) +
                      dy * dx * TileValue(tileCdf(k1, l1), u);
      // Kept to 16 bits (the low bits of the integer part) should large tiles exceed 65535.
      row[x] = static_cast<uint16_t>(static_cast<uint32_t>(v));
    }
  }
  // Only the image's own rows go back; the padding is dropped.
  if (square != pixels) std::copy_n(padded.begin(), count, pixels);
}

}  // namespace zect::zd
