/*
 * Reads film size and resolution texts into numbers, falling back to defaults for unreadable ones,
 * and decides which film cell is selected after each placed image. The cell logic is a small state
 * machine: a pending flag becomes a placed one in AfterPlacement, and the returned cell steers the
 * next image to a free cell or back to a linked one.
 */
#include "print/FilmSetup.h"

#include <cwchar>
#include <cwctype>

namespace {
bool SameIgnoringCase(const std::wstring& a, const wchar_t* b) {
  const std::size_t n = std::wcslen(b);
  if (a.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::towupper(a[i]) != std::towupper(b[i])) return false;
  return true;
}
}  // namespace

FilmSizeInches ParseFilmSize(const std::wstring& text) {
  FilmSizeInches size;
  size.shownText = text;
  if (SameIgnoringCase(text, L"A3")) {
    size.width = 11.6929f;
    size.height = 16.5354f;
    size.ok = true;
    return size;
  }
  if (SameIgnoringCase(text, L"A4")) {
    size.width = 8.2677f;
    size.height = 11.6929f;
    size.ok = true;
    return size;
  }
  float w = 0, h = 0;
  // Two numbers read are enough; the letters after the second are not checked. "35CMX43CM" stops
  // here after one number and is read by the next format as about 13.78 x 16.93 inches.
  if (std::swscanf(text.c_str(), L"%fINX%fIN", &w, &h) == 2) {
    size.width = w;
    size.height = h;
  } else if (std::swscanf(text.c_str(), L"%fCMX%fCM", &w, &h) == 2) {
    size.width = static_cast<float>(w / 2.54);
    size.height = static_cast<float>(h / 2.54);
  } else {
    size.width = 14;
    size.height = 17;
    size.shownText = L"14INX17IN";
  }
  size.ok = size.width >= 1 && size.height >= 1;
  return size;
}

int ParseFilmResolution(const std::wstring& text, std::wstring* shownText) {
  int dpi = 0;
  if (shownText) *shownText = text;
  if (std::swscanf(text.c_str(), L"%d DPI", &dpi) == 1) return dpi;
  if (shownText) *shownText = L"200 DPI";
  return 200;
}

// The fraction is cut off: 300 dpi x 8.2677 inches is 2480.31, so 2480 pixels.
int FilmPixels(int dpi, float inches) {
  return static_cast<int>(static_cast<float>(dpi) * inches);
}

void FilmLinkedCells::Reset() {
  PanViewPending = PanViewPlaced = false;
  CrossGridPending = CrossGridPlaced = false;
  PanBasePending = PanBasePlaced = false;
  PanBaseCell = -1;
  PanViewCell = -1;
}

// A linked cell filled again does not move LastImageCell, so the film continues after the newest
// image. The result stops at the last cell.
int FilmLinkedCells::NextOrdinaryCell(int selected, int cellCount) {
  if (selected != PanBaseCell && selected != PanViewCell) LastImageCell = selected;
  const int next = LastImageCell + 1;
  return next < cellCount ? next : cellCount - 1;
}

// Example with 4 cells: the pan base in cell 0 returns 1. The panoramic view in cell 1 returns 0
// so that the base can be redone, which then returns 2. The grid in cell 2 returns 0, the redone
// base returns 1, and the redone panoramic view returns 3.
int FilmLinkedCells::AfterPlacement(int selected, int cellCount) {
  if (PanBasePending) {
    PanBasePending = false;
    PanBasePlaced = true;
    PanBaseCell = selected;
    LastImageCell = selected;
  }
  // One cell: every image replaces the last one, nothing stays linked.
  if (cellCount == 1) PanBasePlaced = false;
  if (PanBasePlaced) {
    if (PanViewPending) {
      PanViewCell = selected;
      LastImageCell = selected;
      PanViewPending = false;
      PanViewPlaced = true;
      return PanBaseCell;
    }
    if (CrossGridPending) {
      LastImageCell = selected;
      CrossGridPending = false;
      CrossGridPlaced = true;
      return PanBaseCell;
    }
    if (PanViewPlaced && CrossGridPlaced && selected == PanBaseCell) return PanViewCell;
    return NextOrdinaryCell(selected, cellCount);
  }
  if (PanViewPending) {
    PanViewPending = false;
    PanViewPlaced = true;
    PanViewCell = selected;
    LastImageCell = selected;
  }
  if (cellCount == 1) PanViewPlaced = false;
  // Without a pan base the panoramic cell is the one to go back to after the grid.
  if (PanViewPlaced) {
    if (CrossGridPending) {
      LastImageCell = selected;
      CrossGridPending = false;
      CrossGridPlaced = true;
      return PanViewCell;
    }
    return NextOrdinaryCell(selected, cellCount);
  }
  if (CrossGridPending) {
    CrossGridPending = false;
    CrossGridPlaced = true;
  }
  return selected + 1 < cellCount ? selected + 1 : -1;
}
