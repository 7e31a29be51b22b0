// CPU references of the GPU filters: padding, tiles, clamps, the per-pixel arithmetic
// and the argument limits.
#include "data/gpu/GpuFilterLayout.h"
#include "data/gpu/GpuFilterReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace zect::gpu;

namespace {

// Runs the CPU filters over small synthetic images and compares the pixels with values that can be
// worked out by hand. Image holds the pixels row by row, and the filters change them in place
// through the raw pointer, so a test fills an image, calls a filter and reads the same image
// again. The layout test instead follows one image through padding, a tile and back out. The last
// test passes arguments out of range and expects untouched pixels.
struct Image {
  int width, height;
  std::vector<float> pixels;
  Image(int w, int h, float value) : width(w), height(h), pixels(std::size_t(w) * h, value) {}
  float& at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
};

}  // namespace

TEST(SharpenReference, ConstantImageGainsHalfEverywhereCornersIncluded) {
  Image image(37, 21, 1000.0f);
  ASSERT_EQ(SharpenOnCpu(image.pixels.data(), image.width, image.height, 1, 2), 1);
  // The left corners too: their border blocks repeat the first and last rows.
  for (float v : image.pixels) ASSERT_FLOAT_EQ(v, 1000.5f);
}

// The input has to leave the range on both sides: -500 is below 0 already, while 32000 passes
// 32767 only through the overshoot of sharpening at the block edges.
TEST(SharpenReference, ResultStaysWithin0And32767) {
  Image image(64, 48, 0.0f);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) image.at(x, y) = (x / 4 + y / 4) % 2 ? 32000.0f : -500.0f;
  ASSERT_EQ(SharpenOnCpu(image.pixels.data(), image.width, image.height, 2, 5), 1);
  float low = 1e9f, high = -1e9f;
  for (float v : image.pixels) low = std::min(low, v), high = std::max(high, v);
  EXPECT_EQ(low, 0.0f);
  EXPECT_EQ(high, 32767.0f);
}

TEST(SharpenReference, TilesAndPaddingOfTheLayout) {
  // Tiles have a 512-pixel core: 600 columns need two (1024) and 400 rows need one (512). The
  // border of 3 is added on both sides, hence the 6, and a tile carries it too: 512 + 6 = 518.
  const SharpenLayout layout = MakeSharpenLayout(600, 400, 1, 2);
  EXPECT_EQ(layout.tilesX, 2);
  EXPECT_EQ(layout.tilesY, 1);
  EXPECT_EQ(layout.border, 3);
  EXPECT_EQ(layout.paddedWidth, 1024 + 6);
  EXPECT_EQ(layout.paddedHeight, 512 + 6);
  EXPECT_EQ(layout.tileSide, 518);

  // Border columns repeat image columns; every border row is the nearest image row.
  Image image(4, 3, 0.0f);
  // Each pixel gets its own non-zero value, such as 13 at x = 2, y = 1, so a wrong source pixel or
  // an unfilled border shows.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) image.at(x, y) = float(10 * y + x + 1);
  const SharpenLayout small = MakeSharpenLayout(4, 3, 1, 1);
  const std::vector<float> padded = PadForSharpen(image.pixels.data(), 4, 3, small);
  const int p = small.border, s = small.paddedWidth;
  auto at = [&](int row, int col) { return padded[std::size_t(row) * s + col]; };
  EXPECT_EQ(at(p, 0), at(p, p));  // column j < p reads column j + p
  // Column p + 4 is the first one right of the image; it reads p + 2 columns further left, which
  // is column 2.
  EXPECT_EQ(at(p, p + 4), at(p, p + 4 - p - 2));
  for (int col = 0; col < s; ++col) {
    EXPECT_EQ(at(0, col), at(p, col)) << col;
    EXPECT_EQ(at(p + 3, col), at(p + 2, col)) << col;
  }
  EXPECT_NE(at(0, 0), 0.0f) << "top-left corner block is filled";

  // Tiles copy in and out verbatim.
  std::vector<float> tile(std::size_t(small.tileSide) * small.tileSide);
  // Starts at zero, so the pixels compared below can only have come through the tile.
  std::vector<float> out(padded.size(), 0.0f);
  CopyTileIn(padded, small, 0, 0, tile.data());
  CopyTileCentreOut(tile.data(), small, 0, 0, out);
  std::vector<float> back(12);
  CopyImageOut(out, small, 4, 3, back.data());
  EXPECT_EQ(back, image.pixels);
}

TEST(FilterMidReference, KeepsAConstantAndMixesZeroPaddingAtACorner) {
  Image image(9, 7, 1000.0f);
  // Height comes before width here, the reverse of SharpenOnCpu.
  FilterMiddleOnCpu(image.pixels.data(), image.height, image.width, 2, 2);
  // Leaves out the two outermost pixels on each side, as wide as the padding, where zeros may
  // enter the result.
  for (int y = 2; y < image.height - 2; ++y)
    for (int x = 2; x < image.width - 2; ++x) EXPECT_FLOAT_EQ(image.at(x, y), 1000.0f) << x << y;
  EXPECT_LT(image.at(0, 0), 1000.0f);
  EXPECT_GT(image.at(0, 0), 0.0f);
}

TEST(FilterMidReference, AnEdgePixelLeansOnNeighboursOfItsOwnSide) {
  Image image(12, 12, 100.0f);
  for (int y = 0; y < 12; ++y)
    for (int x = 6; x < 12; ++x) image.at(x, y) = 900.0f;
  FilterMiddleOnCpu(image.pixels.data(), 12, 12, 2, 2);
  // 500 lies halfway between 100 and 900; x = 5 and x = 6 are the columns that touch the edge.
  EXPECT_LT(image.at(5, 6), 500.0f);  // the dark side of the edge stays dark
  EXPECT_GT(image.at(6, 6), 500.0f);
}

TEST(SaltReference, RemovesAnIsolatedPointAndKeepsAFlatField) {
  Image image(7, 7, 100.0f);
  image.at(3, 3) = 5000.0f;
  SaltFilterOnCpu(image.pixels.data(), 7, 7, 1, 1, 1);
  EXPECT_FLOAT_EQ(image.at(3, 3), 100.0f);

  Image flat(7, 7, 100.0f);
  SaltFilterOnCpu(flat.pixels.data(), 7, 7, 1, 1, 1);
  for (int y = 1; y < 6; ++y)
    for (int x = 1; x < 6; ++x) EXPECT_FLOAT_EQ(flat.at(x, y), 100.0f);
}

TEST(FilterReferences, ArgumentsBeyondTheLimitsChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(float*)> run;
  } cases[] = {
      {"sharpen radius -1", [](float* p) { SharpenOnCpu(p, 8, 6, -1, 2); }},
      {"sharpen amount -1", [](float* p) { SharpenOnCpu(p, 8, 6, 1, -1); }},
      {"sharpen width 0", [](float* p) { SharpenOnCpu(p, 0, 6, 1, 1); }},
      {"mid padding 1", [](float* p) { FilterMiddleOnCpu(p, 6, 8, 1, 2); }},
      {"mid padding 65", [](float* p) { FilterMiddleOnCpu(p, 6, 8, 2, 65); }},
      {"salt padding 0", [](float* p) { SaltFilterOnCpu(p, 6, 8, 0, 1, 0); }},
      {"salt padding 65", [](float* p) { SaltFilterOnCpu(p, 6, 8, 65, 1, 1); }},
      {"salt radius beyond padding", [](float* p) { SaltFilterOnCpu(p, 6, 8, 2, 1, 2); }},
      {"salt radius -1", [](float* p) { SaltFilterOnCpu(p, 6, 8, 1, 1, -1); }},
  };
  for (const Case& c : cases) {
    Image image(8, 6, 0.0f);
    // 37 and 101 share no factor, so the 48 pixels all differ and even a swap of two would show.
    for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = float(i * 37 % 101);
    const std::vector<float> before = image.pixels;
    c.run(image.pixels.data());
    EXPECT_EQ(image.pixels, before) << c.name;
  }
  // A refused sharpen returns 0, a completed one 1. For the other two filters, returning from the
  // null call is all that is tested.
  EXPECT_EQ(SharpenOnCpu(nullptr, 8, 6, 1, 1), 0);
  FilterMiddleOnCpu(nullptr, 6, 8, 2, 2);
  SaltFilterOnCpu(nullptr, 6, 8, 1, 1, 1);
}
