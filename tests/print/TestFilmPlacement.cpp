/*
 * Places images with known pixel patterns on a film page and compares the grey values, the colour
 * layer and the recorded texts with numbers worked out by hand. An item points at pixels held by
 * the test, so their vector must outlive the placement call. PlaceImage takes its rectangle
 * directly, PlaceImageInSelectedCell needs a cell added first, and DrawCellTexts draws labels,
 * corner texts and rulers without an image. Text rectangles are relative to the area drawn into,
 * while At and ColourAt take page coordinates, so the checks add the area's origin when they go
 * from one to the other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "FilmPageFixture.h"
#include "print/FilmGrey.h"
#include "print/FilmPlacement.h"

namespace {

/// An image whose value grows by `step` per column (and rowStep per row).
std::vector<std::int16_t> Ramp(int columns, int rows, int step, int rowStep = 0) {
  // Pixels lie row by row, as the items expect them. Values are narrowed to 16 bits, so step and
  // size must keep them in range: 511 x 8 = 4088 fits.
  std::vector<std::int16_t> pixels(static_cast<std::size_t>(columns) * rows);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x)
      pixels[static_cast<std::size_t>(y) * columns + x] = static_cast<std::int16_t>(x * step + y * rowStep);
  return pixels;
}

// Finds the first text that matches exactly, or null. The pointer leads into the log, so it is
// good only until the log changes; fetch it again after another placement.
const DrawnText* FindText(const RecordingTextRaster::Log& log, const std::wstring& text) {
  for (const DrawnText& t : log.texts)
    if (t.text == text) return &t;
  return nullptr;
}

}  // namespace

class FilmPlacementTest : public FilmPageFixture {
 protected:
  /// A 1000 x 1000 page whose only cell is (100, 200, 800, 600).
  void MakeCellPage() {
    // With 1000 pixels a side the cell's fractions become whole pixels, so the expected positions
    // need no rounding.
    MakePage(1000, 1000);
    ASSERT_TRUE(page.AddCellRect(0.1, 0.2, 0.8, 0.6, false));
    ASSERT_EQ(page.FilmCells()[0], (FilmRect{100, 200, 800, 600}));
  }
};

TEST_F(FilmPlacementTest, FitsAnImageIntoAWideCell) {
  MakeCellPage();
  const std::vector<std::int16_t> pixels = Ramp(512, 512, 8);
  FilmImageItem item(pixels.data(), 4096, 2048, 512, 512);
  // The cell is 700 x 400, so the height limits the scale: 400 / 512 = 0.78125. The image becomes
  // 400 wide, which leaves (700 - 400) / 2 = 150 on either side.
  const auto geometry = ComputeFilmPlacement(FilmRect{100, 200, 800, 600}, item, 1000, 1000, 200);
  ASSERT_TRUE(geometry);
  EXPECT_DOUBLE_EQ(geometry->scale, 0.78125);
  EXPECT_EQ(geometry->offsetX, 150);
  EXPECT_EQ(geometry->offsetY, 0);
  EXPECT_EQ(geometry->imageArea, (FilmRect{250, 200, 650, 600}));

  ASSERT_TRUE(page.PlaceImageInSelectedCell(item));
  // The margins get the background; the column 200 pixels into the image samples column
  // 256 exactly: u = 2048 + 0.5 maps to 2048.
  EXPECT_TRUE(AllEqual(FilmRect{100, 200, 250, 600}, 0));
  EXPECT_TRUE(AllEqual(FilmRect{651, 200, 800, 600}, 0));
  EXPECT_EQ(At(450, 300), 2048);
  // Column 128: u = 1024.5, (u - 2048) truncates toward zero: 1025.
  EXPECT_EQ(At(350, 300), 1025);
  EXPECT_EQ(ColourAt(350, 300)[0], FilmGreyByte(1025));
  EXPECT_EQ(At(50, 300), 0);  // outside the cell: untouched

  // Inverting changes the background that the next placement writes: the margins turn from 0 to
  // 4096 and are white in the colour layer.
  page.SetInverted(true);
  ASSERT_TRUE(page.PlaceImageInSelectedCell(item));
  EXPECT_TRUE(AllEqual(FilmRect{100, 200, 250, 600}, 4096));
  EXPECT_EQ(ColourAt(120, 300)[0], 255);
}

TEST_F(FilmPlacementTest, EqualSizeIsCopiedWithTheLastColumnAndRowRepeated) {
  MakePage(100, 100);
  const std::vector<std::int16_t> pixels = Ramp(4, 3, 1, 100);
  FilmImageItem item(pixels.data(), 4096, 2048, 4, 3);
  ASSERT_TRUE(page.PlaceImage(FilmRect{10, 20, 14, 23}, item));
  // At equal size the source index stops one short of the end, at column 2 and row 1, so the
  // bottom right pixel shows 1 x 100 + 2 = 102 and not 203.
  const int expected[3][4] = {{0, 1, 2, 2}, {100, 101, 102, 102}, {100, 101, 102, 102}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At(10 + x, 20 + y), expected[y][x]) << x << "," << y;
}

TEST_F(FilmPlacementTest, ItemWindowMapsIntoThePageWindow) {
  MakePage(100, 100);
  // The page value is (value - centre) x 4096 / width + 2048, held within 0 to 4096: 20000 in
  // 32768/16384 gives 3616 / 8 + 2048 = 2500, and 11 in 3/10 gives 1365 + 2048 = 3413. Width 1 is
  // a case of its own: the value 5 gives the middle, 2048, where the formula would end at 4096.
  struct {
    int width, centre, value, page;
  } cases[] = {
      {4096, 2048, 2047, 2047},  {32768, 16384, 16384, 2048}, {32768, 16384, 0, 0},
      {32768, 16384, 20000, 2500}, {400, 40, 1000, 4096},      {400, 40, -1000, 0},
      {1, 0, 5, 2048},             {3, 10, 11, 3413},
  };
  for (const auto& c : cases) {
    // Nine equal pixels keep interpolation and the repeated edge out of the result, so the window
    // mapping alone decides it.
    const std::vector<std::int16_t> pixels(9, static_cast<std::int16_t>(c.value));
    ASSERT_TRUE(page.PlaceImage(FilmRect{0, 0, 3, 3}, FilmImageItem(pixels.data(), c.width, c.centre, 3, 3)));
    EXPECT_EQ(At(1, 1), c.page) << c.width << "/" << c.centre << " " << c.value;
  }
}

TEST_F(FilmPlacementTest, BadCellsCropsAndWindowsLeaveThePageAlone) {
  MakePage(100, 100);
  // The inverted page starts at 4096, while the image's value 0 in window 100/50 would map to 0,
  // so even a partial write would show.
  page.SetInverted(true);
  const std::vector<std::int16_t> pixels(100, 0);
  // The defaults describe a valid request for the 10 x 10 image; each case spoils one thing, so a
  // refusal has a single cause.
  struct Case {
    const char* what;
    FilmRect cell;
    int cropLeft = 0, cropTop = 0, cropRight = 10, cropBottom = 10;
    int window = 100;
    bool realSize = false;
    bool noPixels = false;
  };
  const Case cases[] = {
      {"negative left", {-1, 0, 50, 50}},
      {"empty cell", {0, 0, 0, 50}},
      {"cell below the page", {0, 60, 50, 101}},
      {"cell wider than the page", {0, 0, 101, 50}},
      {"negative crop", {0, 0, 50, 50}, -1},
      {"empty crop", {0, 0, 50, 50}, 0, 0, 0, 10},
      {"crop past the image", {0, 0, 50, 50}, 5, 0, 12, 10},
      {"no window width", {0, 0, 50, 50}, 0, 0, 10, 10, 0},
      {"real size without spacing", {0, 0, 50, 50}, 0, 0, 10, 10, 100, true},
      {"no pixels", {0, 0, 50, 50}, 0, 0, 10, 10, 100, false, true},
  };
  for (const Case& c : cases) {
    FilmImageItem item(c.noPixels ? nullptr : pixels.data(), c.window, 50, 10, 10);
    // The crop is set after construction, over the full image the item starts with; its right and
    // bottom are exclusive, so 10 is the last valid value.
    item.CropLeft = c.cropLeft;
    item.CropTop = c.cropTop;
    item.CropRight = c.cropRight;
    item.CropBottom = c.cropBottom;
    item.RealSize = c.realSize;
    EXPECT_FALSE(page.PlaceImage(c.cell, item)) << c.what;
    EXPECT_TRUE(AllEqual(FilmRect{0, 5, 100, 98}, 4096)) << c.what;
  }
}

TEST_F(FilmPlacementTest, OnePixelCropsSampleInsideTheImage) {
  MakePage(100, 100);
  const std::vector<std::int16_t> one{3000};
  // With a single pixel there is no neighbour to interpolate with, so both samples must stay on
  // index 0.
  ASSERT_TRUE(page.PlaceImage(FilmRect{0, 0, 10, 10}, FilmImageItem(one.data(), 4096, 2048, 1, 1)));
  EXPECT_TRUE(AllEqual(FilmRect{0, 0, 10, 10}, 3000));
  const std::vector<std::int16_t> pixels = Ramp(5, 5, 10);
  FilmImageItem column(pixels.data(), 4096, 2048, 5, 5);
  column.CropLeft = 4;  // the last column alone
  ASSERT_TRUE(page.PlaceImage(FilmRect{20, 0, 30, 50}, column));
  // The sum is cut after 2048 is taken off: 30.5 - 2048 = -2017.5 becomes -2017, hence 31. Scaled
  // values below 2048 come out one higher this way, while 3000 above stays 3000.
  EXPECT_EQ(At(25, 25), 31);  // the column before it (30), + 0.5 truncated toward zero
}

TEST_F(FilmPlacementTest, RealSizeSmallerThanTheCellIsCentredOnACleanCell) {
  MakePage(400, 300);
  ASSERT_TRUE(page.AddCellRect(0, 0, 1, 1, false));
  // The page is filled with white first, so whatever the second placement fails to clean around
  // the smaller image shows up as 4096.
  const std::vector<std::int16_t> white(400 * 300, 4096);
  ASSERT_TRUE(page.PlaceImageInSelectedCell(FilmImageItem(white.data(), 4096, 2048, 400, 300)));

  const std::vector<std::int16_t> pixels(100 * 50, 3000);
  FilmImageItem item(pixels.data(), 4096, 2048, 100, 50);
  item.RealSize = true;
  item.PixelSpacing = 0.254;  // 100 pixels = 25.4 mm = 200 page pixels at 200 DPI
  item.TopLeftText = L"T";
  ASSERT_TRUE(page.PlaceImageInSelectedCell(item));
  // The image covers (100, 100) to (300, 200), centred in the 400 x 300 cell. The check starts at
  // row 103 because the corner text has written a pixel at (102, 102).
  EXPECT_TRUE(AllEqual(FilmRect{100, 103, 300, 200}, 3000));
  EXPECT_EQ(At(102, 102), 4080);  // the corner text's pixel, at the image's corner
  EXPECT_TRUE(AllEqual(FilmRect{0, 0, 400, 100}, 0));
  EXPECT_TRUE(AllEqual(FilmRect{0, 200, 400, 300}, 0));
  EXPECT_TRUE(AllEqual(FilmRect{0, 100, 100, 200}, 0));
  // Texts are drawn into the image's own rectangle.
  EXPECT_EQ(texts->width, 200);
  EXPECT_EQ(texts->height, 100);
}

TEST_F(FilmPlacementTest, RealSizeWiderThanTheCellShowsItsRightPartInsideTheCell) {
  MakePage(600, 400);
  const std::vector<std::int16_t> white(600 * 400, 4096);
  ASSERT_TRUE(page.PlaceImage(FilmRect{0, 0, 600, 400}, FilmImageItem(white.data(), 4096, 2048, 600, 400)));
  ASSERT_TRUE(page.AddCellRect(0, 0, 400.0 / 600, 0.75, false));
  // 400.0 / 600 is not exact in binary, so the cell is checked before the pixel positions below
  // depend on it.
  ASSERT_EQ(page.FilmCells()[0], (FilmRect{0, 0, 400, 300}));

  const std::vector<std::int16_t> pixels = Ramp(100, 50, 10);
  FilmImageItem item(pixels.data(), 4096, 2048, 100, 50);
  item.RealSize = true;
  // 100 x 1.016 mm is 4 inches, or 800 pixels at 200 DPI, which makes 8 page pixels per image
  // column. The centred image loses 200 pixels on each side by size, yet the cell starts at column
  // 400 / 8 = 50, so the whole overhang is cut on the left.
  item.PixelSpacing = 1.016;  // 800 x 400 page pixels
  ASSERT_TRUE(page.PlaceImageInSelectedCell(item));
  // The cell's left edge shows image column 50, its right edge the last columns.
  EXPECT_EQ(At(0, 10), 501);
  // Sampling stops at column 98, one before the last, whose value is 980; the + 1 comes from the
  // cut below 2048.
  EXPECT_EQ(At(399, 10), 980 + 1);
  // The image is larger than its cell, so the page to the right and below must still hold the
  // white of the first placement.
  EXPECT_TRUE(AllEqual(FilmRect{400, 0, 600, 400}, 4096));
  EXPECT_TRUE(AllEqual(FilmRect{0, 300, 400, 400}, 4096));
}

TEST_F(FilmPlacementTest, ColourSourceOnlyWhenItsSizeMatches) {
  MakePage(100, 100);
  const std::vector<std::int16_t> pixels(4, 3072);
  FilmImageItem item(pixels.data(), 4096, 2048, 2, 2);
  FilmColorSource source;
  source.columns = source.rows = 2;
  // Four bytes per pixel. The layer stores the first three in reverse order, so 10, 20, 30 is read
  // back as 30, 20, 10.
  for (int i = 0; i < 4; ++i) source.pixels.insert(source.pixels.end(), {10, 20, 30, 0});

  page.SetColorSource(source);
  // The flag holds for one placement and is cleared by it, even when the source turns out not to
  // fit, so it is set again before each call.
  page.SetColorPlacement(true);
  ASSERT_TRUE(page.PlaceImage(FilmRect{0, 0, 2, 2}, item));
  EXPECT_EQ(std::vector<int>(ColourAt(0, 0), ColourAt(0, 0) + 4), (std::vector<int>{30, 20, 10, 0}));
  EXPECT_EQ(At(0, 0), 3072);  // the page keeps the grey values
  EXPECT_FALSE(page.ColorPlacement());

  // Scaled: channels interpolated with the pixels' weights.
  page.SetColorPlacement(true);
  ASSERT_TRUE(page.PlaceImage(FilmRect{10, 10, 30, 30}, item));
  // All source pixels are equal, so weights that add up to one must give back exactly 30.
  EXPECT_EQ(ColourAt(20, 20)[0], 30);

  // A stale capture of another size is not read: the grey rule colours the layer.
  source.columns = 3;
  // The stale capture is filled with zeros, so reading it would give black instead of the grey of
  // 3072.
  source.pixels.resize(3 * 2 * 4, 0);
  page.SetColorSource(source);
  page.SetColorPlacement(true);
  ASSERT_TRUE(page.PlaceImage(FilmRect{40, 40, 42, 42}, item));
  EXPECT_EQ(ColourAt(40, 40)[0], FilmGreyByte(3072));
  EXPECT_EQ(ColourAt(40, 40)[2], FilmGreyByte(3072));
  EXPECT_FALSE(page.ColorPlacement());
}

TEST_F(FilmPlacementTest, LabelsLandWhereTheirAnchorIsFirstSampled) {
  MakeCellPage();
  const std::vector<std::int16_t> pixels(512 * 512, 0);
  FilmImageItem item(pixels.data(), 4096, 2048, 512, 512);
  item.MeasureLabels.push_back({{L"centre", 256, 256, false}});
  item.MeasureLabels.push_back({{L"origin", 0, 0, false}});
  item.NumberLabels.push_back({{L"1", 1, 0, false}});
  item.PanSignLabels.push_back({{L"P", 511, 511, false}});
  const auto items = item.MeasureLabels;
  ASSERT_TRUE(page.PlaceImageInSelectedCell(item));

  // Label height is half the area's height over 28, in whole numbers: 200 / 28 = 7. The recorded
  // width is 7 per character as well, so the six letters of centre take 42.
  const int font = (400 / 2) / 28;
  // (256 - 0) x 0.78125 = 200 exactly: column 150 + 200, row 200 of the cell.
  const DrawnText* centre = FindText(*texts, L"centre");
  ASSERT_TRUE(centre);
  EXPECT_EQ(centre->rect, (FilmRect{350, 200, 350 + 6 * 7, 200 + font}));
  EXPECT_EQ(centre->pixelHeight, font);
  // Index 0 is never sampled by the search; it is drawn at the image's first pixel.
  const DrawnText* origin = FindText(*texts, L"origin");
  ASSERT_TRUE(origin);
  EXPECT_EQ(origin->rect.left, 150);
  EXPECT_EQ(origin->rect.top, 0);
  // Column 1 is first sampled at ceil(1 x 0.78125) = 1.
  const DrawnText* number = FindText(*texts, L"1");
  ASSERT_TRUE(number);
  // Number labels get a fixed 100 x 100 rectangle from their anchor, not one measured from the
  // text.
  EXPECT_EQ(number->rect, (FilmRect{151, 0, 251, 100}));
  // The last column and row are never sampled: mapped forward into the image area.
  const DrawnText* sign = FindText(*texts, L"P");
  ASSERT_TRUE(sign);
  // 511 x 0.78125 = 399.2 rounds up to 400, so the label starts at 550, the right edge of the
  // image within the cell.
  EXPECT_EQ(sign->rect.left, 150 + static_cast<int>(std::ceil(511 * 0.78125)));
  // The merge writes the text pixels over the image.
  EXPECT_EQ(At(100 + 350, 200 + 200), 4080);
  // The item keeps its labels; the page collects the number and pan sign labels.
  EXPECT_EQ(item.MeasureLabels[0].x, 256);
  EXPECT_FALSE(item.MeasureLabels[0].placed);
  ASSERT_EQ(page.NumberLabels.size(), 1u);
  EXPECT_TRUE(page.NumberLabels[0].placed);
  EXPECT_EQ(page.PanSignLabels.size(), 1u);

  // A second placement draws the collected number labels again.
  ASSERT_TRUE(page.PlaceImageInSelectedCell(item));
  // The page's list grows with each placement, and both entries are drawn this time. The count is
  // 2, not 3, so the log holds the second placement alone.
  EXPECT_EQ(page.NumberLabels.size(), 2u);
  EXPECT_EQ(std::count_if(texts->texts.begin(), texts->texts.end(),
                          [](const DrawnText& t) { return t.text == L"1"; }),
            2);
}

TEST_F(FilmPlacementTest, ReducedImagesAndCropsDecideWhichLabelsAreDrawn) {
  MakePage(1000, 1000);
  // 0.256 x 1000 gives 256 pixels for 512 image pixels, a scale of exactly 0.5, at which every
  // second column is sampled.
  ASSERT_TRUE(page.AddCellRect(0, 0, 0.256, 0.256, false));  // 256 x 256: half size
  const std::vector<std::int16_t> pixels(512 * 512, 0);
  FilmImageItem item(pixels.data(), 4096, 2048, 512, 512);
  item.CropRight = 512;
  item.MeasureLabels.push_back({{L"sampled", 100, 100, false}});
  item.MeasureLabels.push_back({{L"skipped", 101, 101, false}});  // odd: never sampled at 0.5
  ASSERT_TRUE(page.PlaceImageInSelectedCell(item));
  ASSERT_TRUE(FindText(*texts, L"sampled"));
  EXPECT_EQ(FindText(*texts, L"sampled")->rect.left, 50);
  ASSERT_TRUE(FindText(*texts, L"skipped"));
  EXPECT_EQ(FindText(*texts, L"skipped")->rect.left, 51);  // ceil(101 x 0.5)

  // The crop is 256 wide but still 512 high, so the scale stays 0.5 and the labels vanish because
  // of their position alone.
  item.CropLeft = 200;  // the labels now lie left of the crop
  item.CropRight = 456;
  ASSERT_TRUE(page.PlaceImageInSelectedCell(item));
  EXPECT_FALSE(FindText(*texts, L"sampled"));
  EXPECT_FALSE(FindText(*texts, L"skipped"));
}

TEST_F(FilmPlacementTest, MeasureLabelsAtTheAreasEdgeMoveInsideIt) {
  MakePage(1000, 1000);
  const FilmRect area{100, 100, 1000, 500};  // 900 x 400: labels 7 high, 7 per character
  const std::wstring tooWide(140, L'8');     // 980 wide
  // A label past an edge is moved by just the overhang: D:49.90 has 7 characters, 49 pixels, so
  // its left edge is 900 - 49 = 851, and at the bottom 400 - 7 = 393. One wider than the area
  // starts at 0 and runs out at the right.
  struct {
    std::wstring text;
    int x, y;
    FilmRect drawn;
  } cases[] = {
      {L"1.00", 300, 200, {300, 200, 328, 207}},       // inside: where it was
      {L"D:49.90", 890, 100, {851, 100, 900, 107}},    // past the right edge
      {L"12.34", 10, 398, {10, 393, 45, 400}},         // past the bottom
      {L"A:1.00", 899, 399, {858, 393, 900, 400}},     // past the corner
      {tooWide, 50, 20, {0, 20, 980, 27}},             // wider than the area: from its left
  };
  std::vector<SMeasureInfo> labels;
  for (const auto& c : cases) {
    SMeasureInfo label;
    label.text = c.text;
    label.x = c.x;
    label.y = c.y;
    labels.push_back(label);
  }
  // Empty corner texts, no ruler and no sub-grid leave the measure labels as the sole texts drawn.
  ASSERT_TRUE(page.DrawCellTexts(area, L"", L"", L"", L"", 0, false, {}, 0, 0, {}, FilmRect{},
                                 labels, {}));
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y);
    const DrawnText* drawn = FindText(*texts, c.text);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->rect, c.drawn);
  }
}

TEST_F(FilmPlacementTest, BottomCornerTextsStackUpFromTheBottom) {
  MakePage(1000, 1000);
  const FilmRect area{100, 100, 1000, 500};  // 900 x 400
  ASSERT_TRUE(page.DrawCellTexts(area, L"TL\r\nsecond", L"TR", L"T:1.00mm\r\nS:0.50mm\r\n",
                                 L"right", 0, false, {}, 0, 0, {}, FilmRect{}, {}, {}));
  const int step = static_cast<int>(400 * 0.03125);  // 12
  // Top texts are drawn whole with their line break, bottom texts line by line. Counting 12 up
  // from 398, the empty last line takes 386 to 398, S:0.50mm 374 to 386 and T:1.00mm 362 to 374;
  // the single line on the right takes the lowest place.
  struct {
    const wchar_t* text;
    FilmRect rect;
    int height;
    FilmTextAlign align;
  } expected[] = {
      {L"TL\r\nsecond", {2, 2, 898, 398}, 14, FilmTextAlign::TopLeft},
      {L"TR", {2, 2, 898, 398}, 14, FilmTextAlign::TopRight},
      {L"S:0.50mm", {2, 398 - 2 * step, 898, 398 - step}, 11, FilmTextAlign::TopLeft},
      {L"T:1.00mm", {2, 398 - 3 * step, 898, 398 - 2 * step}, 11, FilmTextAlign::TopLeft},
      {L"right", {2, 398 - step, 898, 398}, 11, FilmTextAlign::TopRight},
  };
  for (const auto& e : expected) {
    const DrawnText* t = FindText(*texts, e.text);
    ASSERT_TRUE(t) << std::string(e.text, e.text + wcslen(e.text));
    EXPECT_EQ(t->rect, e.rect);
    EXPECT_EQ(t->pixelHeight, e.height);
    EXPECT_EQ(t->align, e.align);
  }
  // The lowest line of the bottom-left text is the empty one after its last break.
  EXPECT_TRUE(FindText(*texts, L""));
  // A text pixel goes into both layers: 4080 on the grey page and 255 in the colour layer.
  EXPECT_EQ(At(100 + 2, 100 + 398 - 2 * step), 4080);
  EXPECT_EQ(ColourAt(100 + 2, 100 + 398 - 2 * step)[1], 255);
  EXPECT_EQ(At(100 + 3, 100 + 398 - 2 * step), 0);  // black raster pixels change nothing

  // This page was given no size, so there is nothing to draw on and the call is refused; so is an
  // area whose right edge, 1001, lies past the page.
  FilmPage empty{std::make_unique<RecordingTextRaster>(texts)};
  EXPECT_FALSE(empty.DrawCellTexts(area, L"a", L"", L"", L"", 0, false, {}, 0, 0, {}, FilmRect{},
                                   {}, {}));
  EXPECT_FALSE(page.DrawCellTexts(FilmRect{500, 500, 1001, 600}, L"a", L"", L"", L"", 0, false, {},
                                  0, 0, {}, FilmRect{}, {}, {}));
}

TEST_F(FilmPlacementTest, RulerTicksAreWrittenIntoThePage) {
  MakePage(1000, 1000);
  const FilmRect area{100, 100, 1000, 500};  // 900 x 400: ticks 20, 15 and 10 long
  ASSERT_TRUE(page.DrawCellTexts(area, L"", L"", L"", L"", 0.125, true, {}, 0, 0, {}, FilmRect{},
                                 {}, {}));
  // half = int(400 x 0.125) / 2 = 25 mm; tick k at d = (25 + k) / 0.125 = 200 + 8k.
  for (int k = 0; k <= 10; ++k) {
    // Distances count upward from the last row of the area: tick 0 lies in row 499 - 200 = 299 and
    // tick 10 in row 219. End ticks are longest, the middle one comes next.
    const int row = area.bottom - 1 - (200 + 8 * k);
    const int length = (k == 0 || k == 10) ? 20 : (k == 5 ? 15 : 10);
    EXPECT_TRUE(AllEqual(FilmRect{area.right - length, row, area.right, row + 1}, 4096)) << k;
    // The pixel left of each tick must still be background, which fixes the length exactly and not
    // just as a minimum.
    EXPECT_EQ(At(area.right - length - 1, row), 0) << k;
  }
  ASSERT_TRUE(FindText(*texts, L"0"));
  EXPECT_EQ(FindText(*texts, L"0")->rect, (FilmRect{2, 400 - 3 - 200, 900 - 4 - 20, 398}));
  EXPECT_EQ(FindText(*texts, L"10")->pixelHeight, (400 / 2) / 36);

  // A short text area stops the ruler at its top: d = 20 is not below 20 rows.
  texts->texts.clear();
  ASSERT_TRUE(page.DrawCellTexts(FilmRect{0, 600, 900, 620}, L"", L"", L"", L"", 1.0, true, {}, 0,
                                 0, {}, FilmRect{}, {}, {}));
  EXPECT_TRUE(FindText(*texts, L"0"));
  EXPECT_FALSE(FindText(*texts, L"10"));
  // Here half is 20 x 1.0 / 2 = 10, so tick k lies at d = 10 + k. Tick 9 at d = 19 is the last one
  // drawn, in the area's top row, 600.
  EXPECT_EQ(At(899, 620 - 1 - 19), 4096);
}

TEST_F(FilmPlacementTest, SubGridLabelsDrawWhatTheListHolds) {
  MakePage(1000, 1000);
  const FilmRect area{0, 0, 800, 800};
  const std::vector<std::wstring> labels{L"a", L"b", L"c"};
  // The 2 x 2 grid splits the 600 x 400 rectangle into parts of 300 x 200, filled row by row.
  ASSERT_TRUE(page.DrawCellTexts(area, L"", L"", L"", L"", 0, false, {}, 2, 2, labels,
                                 FilmRect{100, 200, 700, 600}, {}, {}));
  // Three labels for four parts: the last part stays empty and the list is not read past its end.
  // The exact count also shows that the empty corner texts are not recorded.
  ASSERT_EQ(texts->texts.size(), 3u);
  EXPECT_EQ(texts->texts[0].rect, (FilmRect{100, 200, 400, 400}));
  EXPECT_EQ(texts->texts[1].rect, (FilmRect{400, 200, 700, 400}));
  EXPECT_EQ(texts->texts[2].rect, (FilmRect{100, 400, 400, 600}));
  EXPECT_EQ(texts->texts[2].pixelHeight, (800 / 2) / 28);
}
