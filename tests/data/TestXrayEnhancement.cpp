/*
 * Runs in-place enhancement of 16-bit X-ray images on small synthetic pictures. The building
 * blocks come first (CLAHE, the percentile stretch, the dithered sort), then EnhanceXrayImage and
 * EqualizeXrayTiles as a whole. Tiny images have results worked out by hand; for noisy ones the
 * tests check bounds, borders and that a second run on equal input gives equal output. The
 * functions overwrite the buffer they get, so a test that compares with the input copies it
 * beforehand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "data/XrayEnhancement.h"

namespace zd = zect::zd;

namespace {

/// A panoramic-like test image: a smooth gradient with noise, deterministic.
std::vector<uint16_t> NoisyGradient(int width, int height, unsigned seed = 7) {
  // The fixed seed gives the same noise for every call of the same size, so a test can build its
  // input a second time and compare the two results.
  std::mt19937 generator(seed);
  std::uniform_int_distribution<int> noise(0, 400);
  std::vector<uint16_t> image(static_cast<size_t>(width) * height);
  // 20 * x % 3000 groups as (20 * x) % 3000, a ramp that starts again every 150 columns. For 1200
  // rows the largest value is 1000 + 2980 + 5995 + 400 = 10,375, so the cast to 16 bits loses
  // nothing.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image[static_cast<size_t>(y) * width + x] =
          static_cast<uint16_t>(1000 + 20 * x % 3000 + 5 * y + noise(generator));
  return image;
}

TEST(ApplyCLAHE, RefusalsInOrderAndClipOneChangeNothing) {
  // The codes follow the order of the checks: more than 16 regions across (-1) or down (-2), a
  // width (-3) or height (-4) that is 0 or no multiple of its region count, a grey maximum of 4096
  // (-5), an empty grey range (-6), fewer than 2 regions (-7). 1001 % 4 = 1 and 63 % 4 = 3 give
  // the uneven sizes. With regionsY 0 the height check must not divide by it, and the expected
  // code is -7. The last row succeeds with clip 1.
  struct {
    unsigned width, height, greyMin, greyMax, regionsX, regionsY;
    float clip;
    int code;
  } cases[] = {
      {64, 64, 0, 4095, 17, 4, 0.1f, -1},  {64, 64, 0, 4095, 4, 17, 0.1f, -2},
      {1001, 64, 0, 4095, 4, 4, 0.1f, -3}, {64, 63, 0, 4095, 4, 4, 0.1f, -4},
      {64, 64, 0, 4096, 4, 4, 0.1f, -5},   {64, 64, 100, 100, 4, 4, 0.1f, -6},
      {64, 64, 0, 4095, 1, 4, 0.1f, -7},   {64, 64, 0, 4095, 4, 0, 0.1f, -7},
      {0, 64, 0, 4095, 4, 4, 0.1f, -3},    {64, 0, 0, 4095, 4, 4, 0.1f, -4},
      {64, 64, 0, 4095, 4, 4, 1.0f, 0},
  };
  for (const auto& c : cases) {
    // A width or height of 0 makes an empty vector, so the refusal has to come before the first
    // pixel is touched.
    std::vector<uint16_t> image(static_cast<size_t>(c.width) * c.height);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint16_t>(i * 37 % 4096);
    const auto before = image;
    EXPECT_EQ(zd::ApplyCLAHE({}, image.data(), c.width, c.height, c.greyMin, c.greyMax, c.regionsX,
                             c.regionsY, 4096, c.clip),
              c.code)
        << c.width << "x" << c.height << " regions " << c.regionsX << "x" << c.regionsY;
    // Holds for the refusals and also for the accepted call with clip 1, which returns 0 and still
    // leaves the pixels as they were.
    EXPECT_EQ(image, before);
  }
}

// 4 x 4 pixels, 2 x 2 regions of 2 x 2, grey 0..3 in 4 bins (bin = value), no clipping.
// Maps: upper left {0,1,2,3} -> 0 1 2 3; upper right all 3 -> 0 0 0 3; lower left all 0 ->
// 3 3 3 3; lower right {0,0,3,3} -> 1 1 1 3. Bands and columns are 1, 2, 1 wide.
TEST(ApplyCLAHE, TwoByTwoRegionsByHand) {
  std::vector<uint16_t> image = {0, 1, 3, 3,  //
                                 2, 3, 3, 3,  //
                                 0, 0, 0, 0,  //
                                 0, 0, 3, 3};
  ASSERT_EQ(zd::ApplyCLAHE({}, image.data(), 4, 4, 0, 3, 2, 2, 4, 0.0f), 0);
  // Row 2 lies halfway between the upper and lower maps. Its first 0 becomes 0 above and 3 below,
  // and 1.5 is cut to 1; its third pixel mixes four maps, (0 + 0 + 3 + 1) / 4 = 1; its last is (0
  // + 1) / 2, cut to 0. Row 1 starts the middle band and takes the upper maps alone.
  const std::vector<uint16_t> expected = {0, 1, 3, 3,  //
                                          2, 3, 3, 3,  //
                                          1, 1, 1, 0,  //
                                          3, 3, 3, 3};
  EXPECT_EQ(image, expected);
}

TEST(ApplyCLAHE, ClippedCountsAreDroppedNotRedistributed) {
  // A black image: unclipped, every region maps 0 to the maximum; clipped to one count per
  // bin, the dropped counts leave the map at the minimum.
  std::vector<uint16_t> image(16, 0);
  // A region has 4 pixels, all in bin 0, so the map sends 0 to 4 * 3 / 4 = 3. With one count left,
  // 1 * 3 / 4 is cut to 0, as the second call expects.
  ASSERT_EQ(zd::ApplyCLAHE({}, image.data(), 4, 4, 0, 3, 2, 2, 4, 0.0f), 0);
  EXPECT_EQ(image, std::vector<uint16_t>(16, 3));
  std::fill(image.begin(), image.end(), 0);
  ASSERT_EQ(zd::ApplyCLAHE({}, image.data(), 4, 4, 0, 3, 2, 2, 4, 1.5f), 0);
  EXPECT_EQ(image, std::vector<uint16_t>(16, 0));
}

TEST(ApplyCLAHE, OddRegionSizeLeavesTheLastRowOrColumn) {
  struct {
    unsigned width, height;
    bool lastRow;
  } cases[] = {{8, 6, true}, {6, 8, false}};
  // The bands are half a region, a whole one and another half, with the half cut to whole pixels.
  // 8 x 6 pixels in 2 x 2 regions make regions 3 rows high and bands of 1 + 3 + 1 = 5 rows, so row
  // 5 is reached by none of them. 6 x 8 does the same to the last column.
  for (const auto& c : cases) {
    std::vector<uint16_t> image(static_cast<size_t>(c.width) * c.height);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint16_t>((i * 997) % 4096);
    const auto before = image;
    ASSERT_EQ(zd::ApplyCLAHE({}, image.data(), c.width, c.height, 0, 4095, 2, 2, 256, 0.0f), 0);
    // The untouched line must match in all its pixels, while one changed pixel elsewhere is
    // enough. Without the second condition a function that did nothing would pass.
    bool kept = true, changedElsewhere = false;
    for (unsigned y = 0; y < c.height; ++y)
      for (unsigned x = 0; x < c.width; ++x) {
        const size_t i = static_cast<size_t>(y) * c.width + x;
        const bool last = c.lastRow ? y == c.height - 1 : x == c.width - 1;
        if (last)
          kept = kept && image[i] == before[i];
        else
          changedElsewhere = changedElsewhere || image[i] != before[i];
      }
    EXPECT_TRUE(kept) << c.width << "x" << c.height;
    EXPECT_TRUE(changedElsewhere) << c.width << "x" << c.height;
  }
}

TEST(ApplyCLAHE, ValuesOutsideTheGreyRangeUseTheNearestBound) {
  std::vector<uint16_t> image(64);
  // Zeros and 65535 alternate, so no pixel lies inside 100..200. The results must still fall in
  // that range, and a bin count of 0 is accepted here.
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint16_t>(i % 2 ? 65535 : 0);
  ASSERT_EQ(zd::ApplyCLAHE({}, image.data(), 8, 8, 100, 200, 2, 2, 0, 0.0f), 0);
  for (uint16_t v : image) {
    EXPECT_GE(v, 100);
    EXPECT_LE(v, 200);
  }
}

TEST(StretchPercentiles, RampAndDegenerateSamples) {
  // 2000 pixels 0..1999: samples 0, 2, ..., 1998; o = ceil(1000 x 0.0012) = 2, so low 4, high 1996.
  std::vector<uint16_t> ramp(2000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint16_t>(i);
  // The stretch is linear between low and high: 1000 becomes (1000 - 4) / (1996 - 4) * 65535 =
  // 32767.5, cut to 32767. Values at or beyond the two ends become 0 and 65535.
  zd::StretchPercentiles(ramp.data(), static_cast<int64_t>(ramp.size()));
  EXPECT_EQ(ramp[0], 0);
  EXPECT_EQ(ramp[4], 0);
  EXPECT_EQ(ramp[1000], 32767);
  EXPECT_EQ(ramp[1996], 65535);
  EXPECT_EQ(ramp[1999], 65535);

  // One pixel and a constant image both have low equal to high. There is no range to divide by, so
  // the pixels must stay as they are.
  for (std::vector<uint16_t> image : {std::vector<uint16_t>{7}, std::vector<uint16_t>(100, 300)}) {
    const auto before = image;
    zd::StretchPercentiles(image.data(), static_cast<int64_t>(image.size()));
    EXPECT_EQ(image, before) << image.size();
  }
}

TEST(DitherAndSortSamples, AddsAtMostOneAndSortsRepeatably) {
  std::vector<float> samples(1000);
  // i % 10 * 100 groups as (i % 10) * 100, which gives the ten values 99, 199, ..., 999, a hundred
  // times each. They lie 100 apart, so a dither of at most 1 cannot mix two groups and the sorted
  // results can be compared index by index.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(999 - i % 10 * 100);
  auto first = samples, second = samples;
  zd::DitherAndSortSamples(first.data(), static_cast<int64_t>(first.size()));
  zd::DitherAndSortSamples(second.data(), static_cast<int64_t>(second.size()));
  EXPECT_EQ(first, second);
  EXPECT_TRUE(std::is_sorted(first.begin(), first.end()));
  std::sort(samples.begin(), samples.end());
  // Each value's group stays within [value, value + 1].
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_GE(first[i], samples[i]);
    EXPECT_LE(first[i], samples[i] + 1.0f);
  }
}

TEST(EnhanceXrayImage, CroppedBlockLeavesZerosAndNormalisesBrightness) {
  const int width = 1001, height = 803;
  auto image = NoisyGradient(width, height);
  // 1001 x 803 is no multiple of 4 x 4 regions, so the work is done on the 1000 x 800 block.
  // Column 1000 and rows 800 to 802 lie outside it and end as 0.
  zd::EnhanceXrayImage(image.data(), width, height, 4, 4, 1.0f);
  for (int y = 0; y < height; ++y)
    EXPECT_EQ(image[static_cast<size_t>(y) * width + width - 1], 0) << y;
  for (int y = 800; y < height; ++y)
    for (int x = 0; x < width; ++x)
      ASSERT_EQ(image[static_cast<size_t>(y) * width + x], 0) << x << "," << y;
  EXPECT_EQ(image[1], 0);
  double sum = 0;
  for (int y = 0; y < 800; ++y)
    for (int x = 0; x < 1000; ++x) sum += image[static_cast<size_t>(y) * width + x];
  // (v + 22) x 10000 / mean: about 10000 on average, more for a dark CLAHE block.
  EXPECT_GT(sum / (1000.0 * 800.0), 10000.0);
  EXPECT_LT(sum / (1000.0 * 800.0), 20000.0);
}

TEST(EnhanceXrayImage, BlendIsScaledToThePositiveShortRange) {
  const int width = 400, height = 300;
  auto image = NoisyGradient(width, height);
  // With a clip below 1 the result is a blend stretched to the range 0..32767. Both ends must be
  // reached exactly, and a second run on an equal image must give equal pixels.
  zd::EnhanceXrayImage(image.data(), width, height, 5, 5, 0.05f);
  const auto [low, high] = std::minmax_element(image.begin(), image.end());
  EXPECT_EQ(*low, 0);
  EXPECT_EQ(*high, 32767);
  auto again = NoisyGradient(width, height);
  zd::EnhanceXrayImage(again.data(), width, height, 5, 5, 0.05f);
  EXPECT_EQ(image, again);
}

TEST(EnhanceXrayImage, FlatTinyAndBadRegionImagesStaySafe) {
  // Black, 16 x 16 pixels a region: the one clipped count maps 0 to trunc(4095 / 256) = 15,
  // the mean is 15, so every pixel becomes trunc(37 x 10000 / 15) and the second one 0.
  std::vector<uint16_t> black(64 * 64, 0);
  zd::EnhanceXrayImage(black.data(), 64, 64, 4, 4, 1.0f);
  std::vector<uint16_t> expected(64 * 64, 24666);
  expected[1] = 0;
  EXPECT_EQ(black, expected);
  // With 128 x 128 pixels a region the map stays 0: a black block, no brightness step.
  std::vector<uint16_t> dark(256 * 256, 0);
  // 128 x 128 = 16,384 pixels a region, and 4095 / 16,384 is cut to 0. The block's mean is then 0,
  // which cannot serve as the divisor of the brightness step.
  zd::EnhanceXrayImage(dark.data(), 256, 256, 2, 2, 1.0f);
  EXPECT_EQ(dark, std::vector<uint16_t>(256 * 256, 0));

  // A constant blend has no range to scale: 0 everywhere.
  std::vector<uint16_t> flat(64 * 64, 1234);
  zd::EnhanceXrayImage(flat.data(), 64, 64, 4, 4, 0.5f);
  EXPECT_EQ(flat, std::vector<uint16_t>(64 * 64, 0));

  // Too small for the border window: the whole image is the window.
  auto small = NoisyGradient(12, 12);
  zd::EnhanceXrayImage(small.data(), 12, 12, 4, 4, 0.5f);
  EXPECT_EQ(*std::max_element(small.begin(), small.end()), 32767);

  std::vector<uint16_t> one = {500};
  // A single pixel cannot be split into 4 x 4 regions, so no block is left and the pixel ends as
  // 0.
  zd::EnhanceXrayImage(one.data(), 1, 1, 4, 4, 1.0f);
  EXPECT_EQ(one[0], 0);

  auto unchanged = NoisyGradient(16, 16);
  const auto before = unchanged;
  // A region count of 0 is turned down before any work: the image stays as it was and is not
  // blackened like the pixels outside a block.
  zd::EnhanceXrayImage(unchanged.data(), 16, 16, 0, 4, 1.0f);
  EXPECT_EQ(unchanged, before);
}

TEST(EqualizeXrayTiles, PortraitUnchangedLandscapePaddedAndWrittenBack) {
  auto portrait = NoisyGradient(1000, 1200);
  const auto before = portrait;
  zd::EqualizeXrayTiles(portrait.data(), 1000, 1200, 150, 0.005f);
  EXPECT_EQ(portrait, before);

  auto landscape = NoisyGradient(1200, 1000);
  const auto input = landscape;
  // 1200 is 8 * 150, but 1000 is no multiple of 150, so the rows need padding, up to 1050 for
  // whole steps. The result goes back into the same 1200 x 1000 buffer.
  zd::EqualizeXrayTiles(landscape.data(), 1200, 1000, 150, 0.005f);
  EXPECT_NE(landscape, input);
  // 22,500 equals 150 x 150, the square of the argument passed here. The lower bound of 20,000
  // shows that the result uses most of that range.
  EXPECT_LE(*std::max_element(landscape.begin(), landscape.end()), 22500);
  EXPECT_GT(*std::max_element(landscape.begin(), landscape.end()), 20000);
  auto again = input;
  zd::EqualizeXrayTiles(again.data(), 1200, 1000, 150, 0.005f);
  EXPECT_EQ(again, landscape);
}

TEST(EqualizeXrayTiles, FlatAndTinyImages) {
  // The dither lifts the flat samples just above the pixels, so the stretch sends every
  // pixel to 0 and every tile maps 0 alike: a uniform result.
  std::vector<uint16_t> flat(300 * 300, 500);
  zd::EqualizeXrayTiles(flat.data(), 300, 300, 150, 0.005f);
  EXPECT_TRUE(std::all_of(flat.begin(), flat.end(), [&](uint16_t v) { return v == flat[0]; }));
  EXPECT_LE(flat[0], 22500);

  // Both sizes are below 150 in each direction, so no full tile fits and the image must come back
  // unchanged.
  for (auto size : {std::pair{1, 1}, std::pair{100, 80}}) {
    auto image = NoisyGradient(size.first, size.second);
    const auto before = image;
    zd::EqualizeXrayTiles(image.data(), size.first, size.second, 150, 0.005f);
    EXPECT_EQ(image, before) << size.first;
  }
}

}  // namespace
