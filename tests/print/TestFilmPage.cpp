/*
 * Checks how a film page keeps its pixels and what it shows. A change such as placing an image,
 * clearing a cell or drawing a band goes into the 16-bit grey page and a colour layer of four
 * bytes per pixel; RenderScreen then samples one of the two into the scaled screen image. Most
 * tests make a page through the fixture, change it and compare pixels, while a recording text
 * raster notes what text was asked for. A page has to be created before it can be changed, and a
 * grid laid out before cells are used.
 */
#include <gtest/gtest.h>

#include <functional>

#include "FilmPageFixture.h"
#include "print/FilmGrey.h"

// The numbers fit value / 16, rounded and clamped: 2047 gives 127.9 and so 128, and 4096 gives
// 256, cut to 255. The way back multiplies by 16, so white returns as 4080, not 4096; the band
// tests use that difference. Bands take 5% and 2% of the page height.
TEST(FilmGrey, PageValueToByteAndBack) {
  struct {
    int value;
    int byte;
  } toByte[] = {{0, 0}, {2047, 128}, {2048, 128}, {2064, 129}, {4096, 255}, {-3000, 0}, {9000, 255}};
  for (const auto& c : toByte) EXPECT_EQ(FilmGreyByte(c.value), c.byte) << c.value;
  struct {
    int byte;
    int value;
  } toValue[] = {{0, 0}, {128, 2048}, {129, 2064}, {255, 4080}};
  for (const auto& c : toValue)
    EXPECT_EQ(FilmPageValueOfByte(static_cast<std::uint8_t>(c.byte)), c.value) << c.byte;
  EXPECT_EQ(FilmHeaderRows(3400), 170);
  EXPECT_EQ(FilmFooterRows(3400), 68);
}

class FilmPageTest : public FilmPageFixture {
 protected:
  /// Places a white image over the rectangle.
  void PaintWhite(const FilmRect& rect) {
    // The image has the rectangle's own size and holds the top of its window, which the page
    // stores as 4096. The closing check makes sure that later expectations start from a known
    // state.
    const std::vector<std::int16_t> white(static_cast<std::size_t>(rect.Width()) * rect.Height(),
                                          4096);
    ASSERT_TRUE(page.PlaceImage(rect, FilmImageItem(white.data(), 4096, 2048, rect.Width(),
                                                    rect.Height())));
    ASSERT_TRUE(AllEqual(rect, 4096));
  }
};

// The width decides the scale: 540 / 2800 is less than 720 / 3400. The height becomes 3400 *
// 0.192857, about 656, which leaves 32 rows of the 720 above and below.
TEST_F(FilmPageTest, PageIsScaledIntoTheClientAndCentred) {
  MakePage(2800, 3400);
  EXPECT_NEAR(page.ScreenScale(), 0.192857, 1e-6);  // min(720 / 3400, 540 / 2800)
  EXPECT_EQ(page.PageRect(), (FilmRect{0, 32, 540, 688}));
  EXPECT_EQ(page.ScreenImage().size(), 540u * 656u * 4u);
  EXPECT_TRUE(AllEqual(FilmRect{0, 0, 2800, 3400}, 0));
}

TEST_F(FilmPageTest, CreatePageRefusesBadAndHugeSizes) {
  static_assert(8400LL * 10200 <= kFilmMaxPagePixels, "14 x 17 in at 600 DPI must fit");
  struct {
    // Besides zero and negative values: 70000 x 10 has few pixels but too long a side, 10000 x
    // 10001 has too many pixels, and 46341 squared is just above the largest 32-bit signed int, so
    // the product has to be formed in a wider type.
    int w, h, dpi, cw, ch;
  } cases[] = {{0, 100, 200, 540, 720},       {100, -1, 200, 540, 720},
               {100, 100, 0, 540, 720},        {70000, 10, 200, 540, 720},
               {10000, 10001, 200, 540, 720},  {46341, 46341, 200, 540, 720},
               {100, 100, 200, 0, 720}};
  for (const auto& c : cases)
    EXPECT_FALSE(page.CreatePage(c.w, c.h, c.dpi, c.cw, c.ch)) << c.w << "x" << c.h;
}

TEST_F(FilmPageTest, ClearCellChecksItsRectangle) {
  MakePage(200, 100);
  PaintWhite(FilmRect{0, 0, 200, 100});
  // Right and bottom are exclusive, so on this 200 x 100 page 201 and 101 are the first values
  // outside. Empty and upside-down rectangles are refused as well.
  struct {
    FilmRect rect;
    bool ok;
  } cases[] = {{{10, 10, 20, 20}, true},   {{-1, 10, 20, 20}, false}, {{10, 10, 10, 20}, false},
               {{10, 20, 20, 10}, false},  {{150, 10, 201, 20}, false}, {{150, 90, 160, 101}, false}};
  for (const auto& c : cases) EXPECT_EQ(page.ClearCell(c.rect), c.ok) << c.rect.left;
  EXPECT_TRUE(AllEqual(FilmRect{10, 10, 20, 20}, 0));
  EXPECT_EQ(ColourAt(10, 10)[0], 0);
  // These two areas include the places that the refused rectangles pointed at, which shows that a
  // refusal leaves the page alone.
  EXPECT_TRUE(AllEqual(FilmRect{20, 0, 200, 100}, 4096));
  EXPECT_TRUE(AllEqual(FilmRect{0, 0, 200, 10}, 4096));

  page.SetInverted(true);
  PaintWhite(FilmRect{0, 0, 200, 100});
  ASSERT_TRUE(page.ClearCell(FilmRect{0, 0, 200, 100}));
  EXPECT_TRUE(AllEqual(FilmRect{0, 0, 200, 100}, 4096));
  EXPECT_EQ(ColourAt(50, 50)[0], 255);

  // No page was created here, so there is nothing to clear and both calls have to fail.
  FilmPage empty{std::make_unique<RecordingTextRaster>(texts)};
  EXPECT_FALSE(empty.ClearCell(FilmRect{0, 0, 1, 1}));
  EXPECT_FALSE(empty.ClearSelectedCell());
}

TEST_F(FilmPageTest, HeaderAndFooterBands) {
  MakePage(2800, 3400);
  ASSERT_TRUE(page.SetHeader(L"Title", L"Patient\r\nSecond"));
  ASSERT_EQ(texts->texts.size(), 2u);
  // The raster is asked for the band's height only, 5% of 3400 rows, not for the whole page.
  EXPECT_EQ(texts->height, 170);
  EXPECT_EQ(texts->texts[0].pixelHeight, 85);  // int(band x 0.5)
  EXPECT_EQ(texts->texts[1].pixelHeight, 56);  // int(band / 3.0)
  EXPECT_EQ(texts->texts[0].align, FilmTextAlign::TopLeft);
  EXPECT_EQ(texts->texts[1].align, FilmTextAlign::TopRight);
  EXPECT_EQ(texts->texts[0].rect, (FilmRect{0, 0, 2800, 170}));
  // The white band goes into the page by the byte rule, its text pixel as the ink.
  EXPECT_EQ(At(100, 100), 4080);
  EXPECT_EQ(At(0, 0), 0);
  EXPECT_EQ(At(100, 170), 0);  // below the band

  // Both empty: nothing drawn, old texts kept.
  ASSERT_TRUE(page.SetHeader(L"", L""));
  EXPECT_EQ(page.Title(), L"Title");
  EXPECT_EQ(At(100, 100), 4080);

  // The empty left text is still passed on, hence three texts. The footer starts at row 3400 - 68
  // = 3332, and the row above it must stay black.
  ASSERT_TRUE(page.SetFooter(L"", L"Varnholt Inc.", L"Tolvane 2.0 "));
  EXPECT_EQ(texts->height, 68);
  ASSERT_EQ(texts->texts.size(), 3u);
  for (const DrawnText& t : texts->texts) EXPECT_EQ(t.pixelHeight, 34);
  EXPECT_EQ(texts->texts[1].align, FilmTextAlign::Center);
  EXPECT_EQ(At(100, 3400 - 68), 4080);
  EXPECT_EQ(At(100, 3400 - 69), 0);
  EXPECT_TRUE(page.SetFooter(L"", L"", L""));
  EXPECT_EQ(page.FooterCentre(), L"Varnholt Inc.");

  FilmPage empty{std::make_unique<RecordingTextRaster>(texts)};
  EXPECT_FALSE(empty.SetHeader(L"a", L"b"));
  EXPECT_FALSE(empty.SetFooter(L"a", L"", L""));
}

TEST_F(FilmPageTest, InvertedBackgroundClearsAndRendersTheBands) {
  MakePage(1000, 1000);
  ASSERT_TRUE(page.SetHeader(L"Title", L""));
  // Switching the background clears the page and draws the bands again: the header with its kept
  // title, the footer with default texts, as none were set. With 1000 rows the bands take 50 and
  // 20, so rows 50 to 979 hold plain background.
  page.SetInverted(true);
  EXPECT_EQ(page.FooterLeft(), L"");
  EXPECT_EQ(page.FooterCentre(), L"Varnholt Inc.");
  EXPECT_EQ(page.FooterRight(), L"Tolvane 2.0 ");
  EXPECT_EQ(page.Title(), L"Title");
  EXPECT_TRUE(AllEqual(FilmRect{0, 50, 1000, 980}, 4096));
  EXPECT_EQ(ColourAt(500, 500)[0], 255);
  EXPECT_EQ(ColourAt(500, 500)[3], 0);
  page.SetInverted(false);
  EXPECT_TRUE(AllEqual(FilmRect{0, 50, 1000, 980}, 0));
}

TEST_F(FilmPageTest, EveryPixelTakesTheBackgroundWhenMadeOrCleared) {
  // Sizes around the colour layer's fill block (1024 pixels), a page made after a bigger one
  // (its buffers reused) and a page made on the inverted background.
  struct {
    int width, height;
    bool inverted;
  } cases[] = {{1, 1, false},    {1, 1, true},      {1023, 3, true},  {1024, 2, true},
               {1025, 3, true},  {700, 500, true},  {700, 500, false}, {3, 7, true}};
  for (const auto& c : cases) {
    // Set before the page is made, so that the new buffers themselves have to start with the
    // inverted background.
    page.SetInverted(c.inverted);
    MakePage(c.width, c.height);
    const std::uint8_t byte = c.inverted ? 255 : 0;
    // Returns one bool, so a wrong fill gives one message per case instead of one per pixel. The
    // size is compared first, which keeps the index within the layer and shows whether a reused
    // buffer kept its larger size.
    const auto holdsBackground = [&] {
      const FilmRect all{0, 0, c.width, c.height};
      if (!AllEqual(all, page.Background())) return false;
      const std::vector<std::uint8_t>& layer = page.ColorLayer();
      if (layer.size() != static_cast<std::size_t>(c.width) * c.height * 4) return false;
      for (std::size_t i = 0; i < layer.size(); i += 4)
        if (layer[i] != byte || layer[i + 1] != byte || layer[i + 2] != byte || layer[i + 3] != 0)
          return false;
      return true;
    };
    EXPECT_TRUE(holdsBackground()) << c.width << "x" << c.height << " made";
    PaintWhite(FilmRect{0, 0, c.width, c.height});
    page.ClearPage();
    EXPECT_TRUE(holdsBackground()) << c.width << "x" << c.height << " cleared";
  }
}

TEST_F(FilmPageTest, ScreenSamplesTheColourLayerOrTheGreyPage) {
  MakePage(2800, 3400);
  ASSERT_TRUE(page.ApplyGridLayout(1, 1, false));
  // A red image pixel, grey value 3072, in the layer and the page.
  FilmColorSource red;
  red.columns = red.rows = 2;
  red.pixels = {0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0};
  const std::int16_t pixels[4] = {3072, 3072, 3072, 3072};
  FilmImageItem item(pixels, 4096, 2048, 2, 2);
  page.SetColorSource(red);
  // Holds for one placement only; the flag is expected to be off again after PlaceImage.
  page.SetColorPlacement(true);
  ASSERT_TRUE(page.PlaceImage(FilmRect{0, 170, 2800, 3332}, item));
  EXPECT_FALSE(page.ColorPlacement());
  page.RenderScreen();
  const double s = page.ScreenScale();
  const int k = 270, j = 300;
  // Makes sure that the sampled point lies below the header: screen row 300 is page row 300 /
  // 0.192857, about 1555.
  ASSERT_EQ(static_cast<int>(j / s) >= 170, true);
  // Four bytes per pixel in rows of 540. The pointer is used again after the second RenderScreen,
  // so the check relies on the image buffer staying where it is.
  const std::uint8_t* screen = page.ScreenImage().data() + (j * 540 + k) * 4;
  EXPECT_EQ(screen[0], 0);
  EXPECT_EQ(screen[2], 255);  // blue, green, red on screen
  EXPECT_EQ(screen[3], 0);
  page.SetGrayDisplay(true);
  page.RenderScreen();
  EXPECT_EQ(screen[0], FilmGreyByte(3072));
  EXPECT_EQ(screen[2], FilmGreyByte(3072));
}

TEST_F(FilmPageTest, ClicksSelectAndClearCells) {
  MakePage(2800, 3400);
  ASSERT_TRUE(page.ApplyGridLayout(2, 2, false));
  page.PanBaseCell = 1;
  const std::vector<FilmRect>& screen = page.ScreenCells();
  // Screen cells are relative to the page rectangle, whereas clicks come in client coordinates, so
  // the rectangle's origin is added.
  auto centre = [&](int cell) {
    return std::pair{page.PageRect().left + (screen[cell].left + screen[cell].right) / 2,
                     page.PageRect().top + (screen[cell].top + screen[cell].bottom) / 2};
  };
  EXPECT_EQ(page.HitCell(0, 0), -1);  // above the page rectangle
  auto [x3, y3] = centre(3);
  EXPECT_EQ(page.HitCell(x3, y3), 3);
  // Right and bottom edges are exclusive: the first column of cell 1 belongs to it.
  const int top = page.PageRect().top + screen[1].top;
  EXPECT_EQ(page.HitCell(page.PageRect().left + screen[1].left, top), 1);
  EXPECT_EQ(page.HitCell(page.PageRect().left + screen[0].right - 1, top), 0);

  EXPECT_TRUE(page.LeftClick(x3, y3));
  EXPECT_EQ(page.SelectedCell(), 3u);
  EXPECT_FALSE(page.LeftClick(0, 0));
  EXPECT_EQ(page.SelectedCell(), 3u);

  // Paint cell 1 white, then a right click on it only selects it, a second clears it.
  const FilmRect cell1 = page.FilmCells()[1];
  PaintWhite(cell1);
  auto [x1, y1] = centre(1);
  // Preset to true, so that the first click has to write false and cannot pass by leaving the flag
  // untouched.
  bool cleared = true;
  EXPECT_TRUE(page.RightClick(x1, y1, &cleared));
  EXPECT_FALSE(cleared);
  EXPECT_EQ(page.SelectedCell(), 1u);
  EXPECT_TRUE(page.PanBaseCellCleared);  // the selection is now the pan base cell
  page.PanBaseCellCleared = false;
  EXPECT_TRUE(page.RightClick(x1, y1, &cleared));
  EXPECT_TRUE(cleared);
  EXPECT_TRUE(AllEqual(cell1, 0));
  EXPECT_TRUE(page.PanBaseCellCleared);

  // A miss changes nothing but still flags the pan base cell when it is selected.
  page.PanBaseCellCleared = false;
  EXPECT_FALSE(page.RightClick(0, 0, &cleared));
  EXPECT_TRUE(page.PanBaseCellCleared);
  // Cell 1 is still selected but is no longer the pan base cell, so the same miss must not raise
  // the flag.
  page.PanBaseCell = 0;
  page.PanBaseCellCleared = false;
  EXPECT_FALSE(page.RightClick(0, 0, &cleared));
  EXPECT_FALSE(page.PanBaseCellCleared);

  EXPECT_FALSE(page.SelectCell(4));  // index equal to the number of cells
  EXPECT_EQ(page.SelectedCell(), 1u);
}

// The third argument of ApplyGridLayout starts the preview. Odd counters show the frames for 900
// ms and even ones hide them for 200 ms, so 5 down to 1 gives three flashes. At 0 the interval is
// 0, and further calls stay there.
TEST_F(FilmPageTest, PreviewFlashesThreeTimes) {
  MakePage(2800, 3400);
  ASSERT_TRUE(page.ApplyGridLayout(3, 3, true));
  struct {
    int counter;
    bool frames;
    int interval;
  } expected[] = {{5, true, 900}, {4, false, 200}, {3, true, 900},
                  {2, false, 200}, {1, true, 900}, {0, false, 0}, {0, false, 0}};
  for (const auto& e : expected) {
    const FilmPaintStep step = page.NextPaintStep();
    EXPECT_EQ(step.flashCounter, e.counter);
    EXPECT_EQ(step.previewFrames, e.frames) << e.counter;
    EXPECT_EQ(step.nextIntervalMs, e.interval) << e.counter;
  }
}

// The first page gets a labelled image and then a plain one in the same cell, the second page only
// the plain one. The texts sit in different corners, so a remnant of the first image would make
// the pages differ.
TEST(FilmPageTexts, NoTextOfAnEarlierImageStaysInTheNextOfTheSameCell) {
  // Qt's text raster: kept between placements into cells of one size.
  FilmPage reused, fresh;
  for (FilmPage* page : {&reused, &fresh}) {
    ASSERT_TRUE(page->CreatePage(2800, 3400, 200, 540, 720));
    ASSERT_TRUE(page->ApplyGridLayout(2, 2, false));
  }
  const std::vector<std::int16_t> pixels(64 * 64, 1000);
  FilmImageItem labelled(pixels.data(), 4000, 2000, 64, 64);
  labelled.TopLeftText = L"R";
  SMeasureInfo label;
  label.text = L"12.34";
  label.x = label.y = 10;
  labelled.MeasureLabels.push_back(label);
  FilmImageItem plain(pixels.data(), 4000, 2000, 64, 64);
  plain.TopRightText = L"L";
  ASSERT_TRUE(reused.PlaceImage(reused.FilmCells()[0], labelled));
  ASSERT_TRUE(reused.PlaceImage(reused.FilmCells()[0], plain));
  ASSERT_TRUE(fresh.PlaceImage(fresh.FilmCells()[0], plain));
  EXPECT_TRUE(reused.Page() == fresh.Page());
  EXPECT_TRUE(reused.ColorLayer() == fresh.ColorLayer());
  // The screen is compared in both displays, since one samples the colour layer and the other the
  // grey page.
  for (bool grey : {false, true}) {
    reused.SetGrayDisplay(grey);
    fresh.SetGrayDisplay(grey);
    reused.RenderScreen();
    fresh.RenderScreen();
    EXPECT_TRUE(reused.ScreenImage() == fresh.ScreenImage()) << grey;
  }
}

// The screen is made again only where the page changed since the last rendering: after every
// kind of change it must equal a rendering of the whole page.
TEST_F(FilmPageTest, ScreenFollowsEveryChangeOfThePage) {
  FilmPage whole{std::make_unique<RecordingTextRaster>(texts)};
  ASSERT_TRUE(whole.CreatePage(2800, 3400, 200, 540, 720));
  MakePage(2800, 3400);
  std::vector<std::int16_t> ramp(300 * 200);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(i % 4000);
  FilmImageItem item(ramp.data(), 4000, 2000, 300, 200);
  item.TopLeftText = L"R";
  item.Ruler = true;
  item.PixelSpacing = 0.25;
  // The steps build on each other: the grid comes first because the rest needs its cells, and the
  // last step places into cell 5, which is still selected from the third.
  struct Step {
    const char* name;
    std::function<void(FilmPage&)> change;
  } steps[] = {
      {"grid", [](FilmPage& p) { ASSERT_TRUE(p.ApplyGridLayout(2, 3, false)); }},
      {"first cell", [&](FilmPage& p) { ASSERT_TRUE(p.PlaceImageInSelectedCell(item)); }},
      {"last cell",
       [&](FilmPage& p) {
         ASSERT_TRUE(p.SelectCell(5));
         ASSERT_TRUE(p.PlaceImageInSelectedCell(item));
       }},
      {"header", [](FilmPage& p) { ASSERT_TRUE(p.SetHeader(L"Title", L"Patient")); }},
      {"footer", [](FilmPage& p) { ASSERT_TRUE(p.SetFooter(L"", L"Centre", L"Right")); }},
      {"grey display", [](FilmPage& p) { p.SetGrayDisplay(true); }},
      {"cleared cell", [](FilmPage& p) { ASSERT_TRUE(p.ClearCell(p.FilmCells()[0])); }},
      {"colour display", [](FilmPage& p) { p.SetGrayDisplay(false); }},
      {"inverted", [](FilmPage& p) { p.SetInverted(true); }},
      {"placed again", [&](FilmPage& p) { ASSERT_TRUE(p.PlaceImageInSelectedCell(item)); }},
  };
  for (const Step& step : steps) {
    step.change(page);
    step.change(whole);
    page.RenderScreen();
    // A change of display kind renders every pixel.
    whole.SetGrayDisplay(!whole.GrayDisplay());
    // The second switch restores the display kind, so both pages are compared in the same one.
    whole.SetGrayDisplay(!whole.GrayDisplay());
    whole.RenderScreen();
    EXPECT_TRUE(page.ScreenImage() == whole.ScreenImage()) << step.name;
  }
}

// Every image sent sets the patient header again: the band is drawn only when its texts or
// its pixels changed.
TEST_F(FilmPageTest, HeaderIsDrawnAgainOnlyWhenItsBandChanged) {
  MakePage(1000, 1000);
  // SetHeader returns true whether it draws or not, so the recorded height serves as the sign: -1
  // remains if the raster was not called.
  const auto drawn = [&](const std::wstring& title, const std::wstring& subtitle) {
    texts->height = -1;  // set again by a drawing
    EXPECT_TRUE(page.SetHeader(title, subtitle));
    return texts->height != -1;
  };
  EXPECT_TRUE(drawn(L"Title", L"Patient"));
  EXPECT_FALSE(drawn(L"Title", L"Patient"));
  EXPECT_TRUE(drawn(L"Title", L"Other patient"));
  // The texts are unchanged, but the band's pixels were wiped, which alone has to cause a new
  // drawing.
  ASSERT_TRUE(page.ApplyGridLayout(2, 2, false));  // clears the page
  EXPECT_TRUE(drawn(L"Title", L"Other patient"));
  // A cell below the band leaves it; one reaching into it does not.
  PaintWhite(page.FilmCells()[3]);
  EXPECT_FALSE(drawn(L"Title", L"Other patient"));
  // Covers rows 40 to 99, while the band of a 1000-row page ends at row 49, so ten of its rows are
  // overwritten. The image leaves 4096 there and the redrawn band 4080, which tells the two whites
  // apart.
  PaintWhite(FilmRect{0, 40, 100, 100});
  EXPECT_EQ(At(10, 45), 4096);
  EXPECT_TRUE(drawn(L"Title", L"Other patient"));
  EXPECT_EQ(At(10, 45), 4080);  // the band's white again
  // Clearing inside the band counts as a change of its pixels, just as placing an image does.
  ASSERT_TRUE(page.ClearCell(FilmRect{0, 0, 10, 10}));
  EXPECT_TRUE(drawn(L"Title", L"Other patient"));
}
