/*
 * Builds the cells of the film sheet from fractions of the page, either from a regular grid or
 * from a loaded layout, and keeps the list of loaded layouts. Both ways check their input first,
 * then run StartCells, AddCellRect per cell and FinishCells, so a refused call leaves the old
 * cells standing. A preview fills only the flashing rectangles; a real layout replaces the cells
 * and empties the page. Layout files enter through AddLayoutFile, whether imported singly or read
 * from the folder.
 */
#include <filesystem>
#include <system_error>

#include "basics/AppGlobals.h"
#include "platform/core/Paths.h"
#include "print/FilmPage.h"

namespace {

// One unit in the last place below 0.93: the grid spans from 5 % to 98 % of the page.
constexpr double kGridHeightFraction = 0.9299999999999999;
constexpr double kGridTop = 0.05;

}  // namespace

// Fractions are cut, not rounded, to page pixels, and the screen cell is scaled from the cut
// values: left 0.5 on a 1000 pixel wide page gives 500, and 125 on screen at scale 0.25.
bool FilmPage::AddCellRect(double left, double top, double right, double bottom, bool preview) {
  if (!LayoutCellFitsPage(left, top, right, bottom) || width_ == 0 || height_ == 0) return false;
  const FilmRect film{static_cast<int>(width_ * left), static_cast<int>(height_ * top),
                      static_cast<int>(width_ * right), static_cast<int>(height_ * bottom)};
  const FilmRect screen{static_cast<int>(film.left * screenScale_),
                        static_cast<int>(film.top * screenScale_),
                        static_cast<int>(film.right * screenScale_),
                        static_cast<int>(film.bottom * screenScale_)};
  if (preview) {
    previewRects_.push_back(screen);
  } else {
    // Both lists grow together, so one index means the same cell on the page and on the screen.
    filmCells_.push_back(film);
    screenCells_.push_back(screen);
  }
  return true;
}

// A preview must not touch the film, hence the early return. Otherwise the selection goes back to
// 0, because an old index could lie beyond the new cells.
void FilmPage::StartCells(bool preview) {
  if (preview) {
    previewRects_.clear();
    return;
  }
  filmCells_.clear();
  screenCells_.clear();
  selectedCell_ = 0;
  ClearPage();
  ClearTexts();
}

// A preview starts the countdown that NextPaintStep runs down; real cells stop any flashing still
// going on.
void FilmPage::FinishCells(bool preview) { flashCounter_ = preview ? kFlashSteps : 0; }

bool FilmPage::ApplyGridLayout(int rows, int columns, bool preview) {
  if (rows <= 0 || columns <= 0 || width_ == 0 || height_ == 0) return false;
  const double stepColumn = 1.0 / columns;
  // With 3 rows each step is 0.31 of the height, so the second row starts at 0.36.
  const double stepRow = kGridHeightFraction / rows;
  StartCells(preview);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j)
      AddCellRect(j * stepColumn, i * stepRow + kGridTop, (j + 1) * stepColumn,
                  (i + 1) * stepRow + kGridTop, preview);
  FinishCells(preview);
  return true;
}

bool FilmPage::ApplyGridLayoutByName(const std::wstring& name, bool preview) {
  for (const std::wstring& grid : FilmLayoutNames) {
    // Only a listed name gets as far as the number parsing: "2 X 3" gives 2 columns and 3 rows,
    // the 3 added to x skipping " X ".
    if (grid != name) continue;
    const std::size_t x = grid.find(L" X ");
    const int columns = std::stoi(grid.substr(0, x));
    const int rows = std::stoi(grid.substr(x + 3));
    return ApplyGridLayout(rows, columns, preview);
  }
  return false;
}

bool FilmPage::ApplyLayout(std::size_t index, bool preview) {
  if (index >= layouts_.size() || width_ == 0 || height_ == 0) return false;
  StartCells(preview);
  // A record that AddCellRect refuses is left out, and the layout still counts as applied.
  for (const FPGrid& cell : layouts_[index].cells)
    AddCellRect(cell.left, cell.top, cell.right, cell.bottom, preview);
  FinishCells(preview);
  return true;
}

bool FilmPage::ApplyLayoutByName(const std::wstring& name, bool preview) {
  if (name.empty() || width_ == 0 || height_ == 0) return false;
  for (std::size_t i = 0; i < layouts_.size(); ++i)
    if (layouts_[i].name == name) return ApplyLayout(i, preview);
  return false;
}

std::vector<std::wstring> FilmPage::GetLayoutNames() const {
  std::vector<std::wstring> names;
  for (const FPLayout& layout : layouts_) names.push_back(layout.name);
  return names;
}

LayoutImport FilmPage::ImportLayoutFile(const std::wstring& path) {
  return AddLayoutFile(path, true);
}

LayoutImport FilmPage::AddLayoutFile(const std::wstring& path, bool cellRequired) {
  std::error_code error;
  if (path.empty() || !std::filesystem::exists(plat::NativePath(path), error))
    return LayoutImport::Unreadable;
  const std::wstring name = LayoutNameFromPath(path);
  for (const FPLayout& layout : layouts_)
    if (LayoutNamesEqualIgnoringCase(layout.name, name)) return LayoutImport::NameTaken;
  std::optional<std::vector<FPGrid>> cells = ReadLayoutFile(path);
  if (!cells) return LayoutImport::Unreadable;
  // Applying such a layout would only empty the page; nor is the file kept for the next start.
  if (cellRequired && !LayoutGivesACell(*cells)) return LayoutImport::NoCell;
  layouts_.push_back({name, std::move(*cells)});
  // Without a layout folder there is nowhere to keep a copy.
  if (!layoutFolder_.empty()) {
    // An existing file is never overwritten, and a failed copy is ignored: the layout is already
    // in the list and usable in this session.
    std::filesystem::copy_file(plat::NativePath(path),
                               plat::NativePath(layoutFolder_ + name + L".fpl"),
                               std::filesystem::copy_options::none, error);
  }
  return LayoutImport::Imported;
}

bool FilmPage::LoadLayoutFolder(const std::wstring& folder) {
  std::error_code error;
  if (folder.empty() || !std::filesystem::is_directory(plat::NativePath(folder), error))
    return false;
  // From here on the old layouts are gone, even if listing the folder fails below; a path that is
  // no folder returned earlier and kept them.
  ClearLayouts();
  layoutFolder_ = folder;
  // File names are appended directly to the folder, here and in AddLayoutFile, so it must end in a
  // slash.
  if (layoutFolder_.back() != L'/') layoutFolder_ += L'/';
  std::filesystem::directory_iterator entries(plat::NativePath(layoutFolder_), error);
  if (error) return false;
  for (const std::filesystem::directory_entry& entry : entries) {
    const std::wstring name = plat::WidePath(entry.path().filename().string());
    if (name.empty() || name.front() == L'.' || entry.is_directory(error)) continue;
    // The result is ignored, so one unreadable file or a name already taken does not stop the
    // rest.
    AddLayoutFile(layoutFolder_ + name, false);
  }
  return true;
}
