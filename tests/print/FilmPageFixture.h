#pragma once
// A film page with a recording text raster, made at a given size.
#include <gtest/gtest.h>

#include <memory>

#include "RecordingTextRaster.h"
#include "print/FilmPage.h"

class FilmPageFixture : public ::testing::Test {
 protected:
  /// A page of width x height at resolution DPI shown in a 540 x 720 client area.
  void MakePage(int width, int height, int resolution = 200) {
    ASSERT_TRUE(page.CreatePage(width, height, resolution, 540, 720));
  }
  std::int16_t At(int x, int y) const {
    return page.Page()[static_cast<std::size_t>(y) * page.Width() + x];
  }
  const std::uint8_t* ColourAt(int x, int y) const {
    return page.ColorLayer().data() + (static_cast<std::size_t>(y) * page.Width() + x) * 4;
  }
  /// Every page value of the rectangle equals value.
  bool AllEqual(const FilmRect& r, int value) const {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (At(x, y) != value) return false;
    return true;
  }

  std::shared_ptr<RecordingTextRaster::Log> texts = std::make_shared<RecordingTextRaster::Log>();
  FilmPage page{std::make_unique<RecordingTextRaster>(texts)};
};
