#include <gtest/gtest.h>

#include <string>

#include "print/FilmSetup.h"

TEST(FilmSetup, SizesAndResolutionsBecomePagePixels) {
  struct Case {
    const wchar_t* size;
    const wchar_t* resolution;
    bool ok;
    int width, height;
    const wchar_t* shownSize;
    const wchar_t* shownResolution;
  } cases[] = {
      {L"14INX17IN", L"200 DPI", true, 2800, 3400, L"14INX17IN", L"200 DPI"},
      {L"24CMX30CM", L"STANDARD", true, 1889, 2362, L"24CMX30CM", L"200 DPI"},
      {L"abc", L"PROCESSOR", true, 2800, 3400, L"14INX17IN", L"200 DPI"},
      {L"a4", L"100 DPI", true, 826, 1169, L"a4", L"100 DPI"},
      {L"A3", L"300 DPI", true, 3507, 4960, L"A3", L"300 DPI"},
      {L"0.5INX0.5IN", L"200 DPI", false, 100, 100, L"0.5INX0.5IN", L"200 DPI"},
      {L"14INX0.9IN", L"200 DPI", false, 2800, 180, L"14INX0.9IN", L"200 DPI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::wstring(c.size) + L" " + c.resolution);
    const FilmSizeInches size = ParseFilmSize(c.size);
    std::wstring shownResolution;
    const int dpi = ParseFilmResolution(c.resolution, &shownResolution);
    EXPECT_EQ(size.ok, c.ok);
    EXPECT_EQ(size.shownText, c.shownSize);
    EXPECT_EQ(shownResolution, c.shownResolution);
    EXPECT_EQ(FilmPixels(dpi, size.width), c.width);
    EXPECT_EQ(FilmPixels(dpi, size.height), c.height);
  }
}

namespace {
/// A 2 x 2 film (unless told otherwise) with the selection the page would keep.
struct Film {
  FilmLinkedCells links;
  int selected = 0;
  int cells = 4;
  /// An image lands in the selected cell; returns the cell it went to.
  int Place() {
    const int into = selected;
    const int next = links.AfterPlacement(selected, cells);
    if (next >= 0) selected = next;
    return into;
  }
};
}  // namespace

TEST(FilmLinkedCells, LinkedImagesSentAgainLandInTheirOwnCells) {
  Film film;
  // Pan base, then the panorama: the main window sends the pan base again after it.
  film.links.PanBasePending = true;
  EXPECT_EQ(film.Place(), 0);
  film.links.PanViewPending = true;
  EXPECT_EQ(film.Place(), 1);
  EXPECT_EQ(film.Place(), 0);  // the pan base again, into its cell
  EXPECT_TRUE(film.links.PanBasePlaced);
  EXPECT_TRUE(film.links.PanViewPlaced);
  EXPECT_EQ(film.links.PanBaseCell, 0);
  EXPECT_EQ(film.links.PanViewCell, 1);
  // The grid, then pan base and panorama again into theirs.
  film.links.CrossGridPending = true;
  EXPECT_EQ(film.Place(), 2);
  EXPECT_EQ(film.Place(), 0);
  EXPECT_EQ(film.Place(), 1);
  EXPECT_TRUE(film.links.CrossGridPlaced);
  EXPECT_FALSE(film.links.CrossGridPending);
  // An ordinary image goes after the last ordinary one (the grid's cell), and stays in the
  // last cell when the film is full.
  EXPECT_EQ(film.Place(), 3);
  EXPECT_EQ(film.Place(), 3);
}

TEST(FilmLinkedCells, OrdinaryImagesFollowEachOtherAndStopAtTheLastCell) {
  Film film;
  EXPECT_EQ(film.Place(), 0);
  EXPECT_EQ(film.Place(), 1);
  EXPECT_EQ(film.Place(), 2);
  EXPECT_EQ(film.Place(), 3);
  EXPECT_EQ(film.Place(), 3);
  EXPECT_EQ(film.links.LastImageCell, -1);
}

TEST(FilmLinkedCells, PanoramaWithoutPanBaseKeepsTheGridBesideIt) {
  Film film;
  film.links.PanViewPending = true;
  EXPECT_EQ(film.Place(), 0);
  film.links.CrossGridPending = true;
  EXPECT_EQ(film.Place(), 1);
  EXPECT_EQ(film.Place(), 0);  // the panorama sent again
  EXPECT_EQ(film.Place(), 2);  // the next ordinary image
}

TEST(FilmLinkedCells, OneCellKeepsNothingLinked) {
  Film film;
  film.cells = 1;
  film.links.PanBasePending = true;
  EXPECT_EQ(film.Place(), 0);
  film.links.PanViewPending = true;
  EXPECT_EQ(film.Place(), 0);
  film.links.CrossGridPending = true;
  EXPECT_EQ(film.Place(), 0);
  EXPECT_FALSE(film.links.PanBasePlaced);
  EXPECT_FALSE(film.links.PanViewPlaced);
  EXPECT_FALSE(film.links.PanBasePending || film.links.PanViewPending ||
               film.links.CrossGridPending);
  film.links.Reset();
  EXPECT_EQ(film.links.PanBaseCell, -1);
  EXPECT_EQ(film.links.PanViewCell, -1);
}
