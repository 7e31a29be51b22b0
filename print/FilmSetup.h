#pragma once
// The film setup texts of the film print page turned into numbers, and the cells that the
// linked panoramic images keep on the film. Headless.
#include <string>

/// A film size text in inches. ok is false for a size the page refuses (below one inch);
/// shownText is what the size box shows afterwards (an unreadable text becomes "14INX17IN").
struct FilmSizeInches {
  bool ok = false;
  float width = 0;
  float height = 0;
  std::wstring shownText;
};

/// "A3", "A4" (any case), "<w>INX<h>IN" or "<w>CMX<h>CM"; anything else is 14 x 17 inches.
FilmSizeInches ParseFilmSize(const std::wstring& text);

/// The dots per inch of a resolution text ("%d DPI"); 200 when none is read, and then
/// shownText becomes "200 DPI" (else it keeps the text).
int ParseFilmResolution(const std::wstring& text, std::wstring* shownText);

/// The page size in pixels at dpi: int(dpi x inches) in single precision.
int FilmPixels(int dpi, float inches);

/// The three linked images of the film (pan base view, panoramic view, cross-section grid):
/// each sent image is pending until the page places it, then placed with a remembered cell.
struct FilmLinkedCells {
  bool PanViewPending = false, PanViewPlaced = false;
  bool CrossGridPending = false, CrossGridPlaced = false;
  bool PanBasePending = false, PanBasePlaced = false;
  int PanBaseCell = -1;
  int PanViewCell = -1;
  int LastImageCell = -1;

  /// Clears the six flags and forgets the pan base and panoramic cells.
  void Reset();
  /// An image went into cell selected of cellCount cells: turns pending into placed,
  /// remembers cells and returns the cell to select next (-1: the selection stays). Linked
  /// images sent again so land in their own cells, an ordinary one after the last ordinary.
  int AfterPlacement(int selected, int cellCount);

 private:
  int NextOrdinaryCell(int selected, int cellCount);
};
