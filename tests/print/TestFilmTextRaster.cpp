/*
 * Draws text through the Qt raster and checks where the ink lands rather than what it looks like,
 * so the results don't hang on exact glyph shapes. InkOf scans the finished raster for the box of
 * changed pixels, and the cases hold that box against limits. Drawing goes between Begin and End,
 * and rows are read after End.
 */
#include <gtest/gtest.h>

#include "print/FilmTextRaster.h"

namespace {

/// The bounding box of the pixels whose first byte differs from the fill.
struct Ink {
  // The minimums start huge and the maximums at -1, so the first ink pixel sets all four; right
  // stays -1 when there is none.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool Empty() const { return right < 0; }
};

Ink InkOf(const FilmTextRaster& raster, int width, int height, std::uint8_t fill) {
  Ink ink;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = raster.Row(y);
    for (int x = 0; x < width; ++x) {
      if (row[x * 4] == fill) continue;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  }
  return ink;
}

}  // namespace

TEST(QtFilmTextRaster, PlacesTextsByAlignmentAndLineBreaks) {
  const std::unique_ptr<FilmTextRaster> raster = MakeQtFilmTextRaster();
  const FilmRect area{0, 0, 400, 120};
  struct {
    const char* what;
    std::wstring text;
    FilmTextAlign align;
    int inkLeftMin, inkRightMax, inkBottomMax;
  } cases[] = {
      {"top left", L"Film", FilmTextAlign::TopLeft, 0, 199, 29},
      {"top right", L"Film", FilmTextAlign::TopRight, 200, 399, 29},
      {"two lines", L"Film\r\nText", FilmTextAlign::TopLeft, 0, 199, 59},
      {"centred line", L"Film", FilmTextAlign::Center, 100, 299, 89},
      {"Chinese by the fallback face", L"\u4e2d\u6587", FilmTextAlign::TopLeft, 0, 199, 29},
  };
  for (const auto& c : cases) {
    // The limits rely on Begin clearing earlier ink: leftovers of "top right" at column 200 or
    // beyond would break the 199 limit of "two lines".
    ASSERT_TRUE(raster->Begin(400, 120, 0, 255));
    raster->DrawText(area, c.text, 24, c.align);
    raster->End();
    const Ink ink = InkOf(*raster, 400, 120, 0);
    ASSERT_FALSE(ink.Empty()) << c.what;
    EXPECT_GE(ink.left, c.inkLeftMin) << c.what;
    EXPECT_LE(ink.right, c.inkRightMax) << c.what;
    EXPECT_LE(ink.bottom, c.inkBottomMax) << c.what;
    if (c.align == FilmTextAlign::Center) EXPECT_GE(ink.top, 30) << c.what;
    // One line must end by row 29, so ink at row 30 or lower proves the break started a second
    // line.
    if (c.text.find(L"\r\n") != std::wstring::npos) EXPECT_GE(ink.bottom, 30) << c.what;
  }
  // The fourth byte of every pixel is free; the first three are the same grey.
  EXPECT_EQ(raster->Row(10)[0], raster->Row(10)[1]);

  ASSERT_TRUE(raster->Begin(100, 40, 255, 0));  // a band: white with black text
  raster->DrawText(FilmRect{0, 0, 100, 40}, L"", 20, FilmTextAlign::TopLeft);
  raster->DrawText(FilmRect{0, 0, 100, 40}, L"x", 0, FilmTextAlign::TopLeft);
  raster->End();
  EXPECT_TRUE(InkOf(*raster, 100, 40, 255).Empty());

  const FilmTextSize one = raster->MeasureText(L"12.5 mm", 20);
  const FilmTextSize two = raster->MeasureText(L"12.5 mm\r\n12.5 mm", 20);
  EXPECT_GT(one.width, 20);
  // The width is that of the widest line, not the sum of both.
  EXPECT_EQ(two.width, one.width);
  EXPECT_GT(two.height, one.height * 3 / 2);
}
