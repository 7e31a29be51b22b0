/*
 * Keeps a film page in two buffers of the same size, 16-bit grey values and a four-byte colour
 * layer, and derives a scaled screen image from them. Code that changes page pixels writes both
 * buffers and records the touched rectangle through MarkChanged. RenderScreen later takes the
 * recorded rectangles and refreshes just the screen pixels that show them, so a change stays
 * invisible until it runs. CreatePage has to come first, since the drawing methods refuse to work
 * on empty buffers. Header and footer are drawn by the text raster and copied into both buffers.
 */
#include "print/FilmPage.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "print/FilmGrey.h"

namespace {

// Red, green, blue of the background and a zero over the whole colour layer: one 4 KB block
// filled pixel by pixel, then copied on (tens of MB are filled at memory speed).
void FillColorLayer(std::vector<std::uint8_t>& layer, std::uint8_t background) {
  // With a black background all four bytes of a pixel are zero, so a plain fill does.
  if (background == 0) {
    std::fill(layer.begin(), layer.end(), std::uint8_t{0});
    return;
  }
  // A multiple of 4, so each copied block starts on a pixel boundary.
  constexpr std::size_t kBlock = 4096;
  const std::size_t block = std::min(kBlock, layer.size());
  for (std::size_t i = 0; i + 3 < block; i += 4) {
    layer[i] = layer[i + 1] = layer[i + 2] = background;
    layer[i + 3] = 0;
  }
  // Each copy reads the first block again and the last one is cut short: 10000 bytes take copies
  // of 4096 at 4096 and 1808 at 8192. A layer no larger than one block is already complete.
  for (std::size_t at = block; at < layer.size(); at += block)
    std::memcpy(layer.data() + at, layer.data(), std::min(block, layer.size() - at));
}

}  // namespace

// The page takes ownership of the raster, which must not be null: RenderBand calls it directly.
FilmPage::FilmPage(std::unique_ptr<FilmTextRaster> raster) : raster_(std::move(raster)) {}

FilmPage::~FilmPage() = default;

std::int16_t FilmPage::Background() const {
  return static_cast<std::int16_t>(inverted_ ? kFilmWhite : kFilmBlack);
}

bool FilmPage::CreatePage(int width, int height, int resolution, int clientWidth,
                          int clientHeight) {
  // Sizes refused here or by the limits below leave the previous page as it was, because no member
  // has been changed yet.
  if (width <= 0 || height <= 0 || resolution <= 0) return false;
  // On Linux a huge allocation succeeds and the process dies when it touches the pages.
  if (width > kFilmMaxPageSide || height > kFilmMaxPageSide ||
      static_cast<std::int64_t>(width) * height > kFilmMaxPagePixels) {
    return false;
  }
  width_ = width;
  height_ = height;
  resolution_ = resolution;
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  try {
    // Each buffer is written once: made with the background.
    page_.assign(pixels, Background());
    colorLayer_.assign(pixels * 4, 0);
    if (BackgroundByte() != 0) FillColorLayer(colorLayer_, BackgroundByte());
  } catch (const std::bad_alloc&) {
    // Empty buffers mark the absence of a page; ClearCell, RenderScreen, SetHeader and SetFooter
    // test for them.
    page_.clear();
    colorLayer_.clear();
    return false;
  }
  // The page buffers already exist at this point, so without a client area the call returns false
  // but leaves a blank page of the new size.
  if (clientWidth <= 0 || clientHeight <= 0) return false;
  // The smaller ratio lets the whole page fit. A 1000 x 2000 page in an 800 x 1000 client area
  // gets scale 0.5 and margins of 150 and 0, so its rectangle runs from 150 to 650 across and 0 to
  // 1000 down.
  screenScale_ = std::min(static_cast<double>(clientHeight) / height,
                          static_cast<double>(clientWidth) / width);
  const int dx = static_cast<int>((clientWidth - width * screenScale_) * 0.5);
  const int dy = static_cast<int>((clientHeight - height * screenScale_) * 0.5);
  pageRect_ = {dx, dy, clientWidth - dx, clientHeight - dy};
  try {
    screenImage_.assign(static_cast<std::size_t>(pageRect_.Width()) * pageRect_.Height() * 4, 255);
  } catch (const std::bad_alloc&) {
    screenImage_.clear();
    return false;
  }
  // With the stored title and subtitle empty, no header that has text can equal them, so the first
  // one set on the new page is drawn even if headerCurrent_ is still true.
  ClearTexts();
  return true;
}

// Blanks the header and footer bands too but keeps their stored texts, which lets SetInverted draw
// the header again.
void FilmPage::ClearPage() {
  std::fill(page_.begin(), page_.end(), Background());
  FillColorLayer(colorLayer_, BackgroundByte());
  std::fill(screenImage_.begin(), screenImage_.end(), std::uint8_t{255});
  MarkAllChanged();
}

void FilmPage::MarkChanged(const FilmRect& part) {
  // Clipping keeps RenderScreen from being asked for pixels outside the page.
  const FilmRect clipped{std::max(0, part.left), std::max(0, part.top),
                         std::min(width_, part.right), std::min(height_, part.bottom)};
  if (clipped.IsEmpty()) return;
  // Anything that touches the header band makes the drawn header doubtful, so the next SetHeader
  // must draw even an unchanged text.
  if (clipped.top < FilmHeaderRows(height_)) headerCurrent_ = false;
  // Parts apart stay apart (a cell and the header band); many become their bounding box.
  constexpr std::size_t kMostParts = 8;
  if (changed_.size() < kMostParts) {
    changed_.push_back(clipped);
    return;
  }
  // A ninth part is merged with the eight waiting ones into the first entry, which leaves room for
  // seven more before the next merge. A box larger than the real changes only costs extra
  // repainting.
  FilmRect& box = changed_.front();
  for (const FilmRect& other : changed_)
    box = {std::min(box.left, other.left), std::min(box.top, other.top),
           std::max(box.right, other.right), std::max(box.bottom, other.bottom)};
  box = {std::min(box.left, clipped.left), std::min(box.top, clipped.top),
         std::max(box.right, clipped.right), std::max(box.bottom, clipped.bottom)};
  changed_.resize(1);
}

void FilmPage::SetGrayDisplay(bool on) {
  // The page itself does not change, but every screen pixel now comes from the other buffer.
  if (on != grayDisplay_) MarkAllChanged();
  grayDisplay_ = on;
}

bool FilmPage::ClearCell(const FilmRect& rect) {
  if (rect.left < 0 || rect.top < 0 || rect.Width() <= 0 || rect.Height() <= 0 ||
      page_.empty() || colorLayer_.empty()) {
    return false;
  }
  // A rectangle beyond the page would write outside the buffers.
  if (rect.right > width_ || rect.bottom > height_) return false;
  const std::uint8_t b = BackgroundByte();
  MarkChanged(rect);
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) {
      const std::size_t i = PixelIndex(x, y);
      // Both buffers are cleared together, since SetGrayDisplay can switch the view to either at
      // any time.
      page_[i] = Background();
      colorLayer_[i * 4] = colorLayer_[i * 4 + 1] = colorLayer_[i * 4 + 2] = b;
      colorLayer_[i * 4 + 3] = 0;
    }
  }
  return true;
}

bool FilmPage::ClearSelectedCell() {
  // An index without a cell passes an empty rectangle, which ClearCell refuses, so the result is
  // false.
  if (selectedCell_ >= filmCells_.size()) return ClearCell(FilmRect{});
  return ClearCell(filmCells_[selectedCell_]);
}

void FilmPage::ShownPixel(std::size_t i, std::uint8_t* out) const {
  if (grayDisplay_) {
    out[0] = out[1] = out[2] = FilmGreyByte(page_[i]);
  } else {
    // The layer holds red, green, blue, while the output wants blue first: 10, 20, 30 goes out as
    // 30, 20, 10.
    out[0] = colorLayer_[i * 4 + 2];
    out[1] = colorLayer_[i * 4 + 1];
    out[2] = colorLayer_[i * 4];
  }
  out[3] = 0;
}

void FilmPage::RenderScreen() {
  // Returns before taking the list, so recorded changes wait until there is something to draw them
  // on.
  if (page_.empty() || screenImage_.empty() || screenScale_ <= 0) return;
  const std::vector<FilmRect> parts = std::move(changed_);
  // A moved-from vector has no specified content, hence the explicit clear.
  changed_.clear();
  if (parts.empty()) return;
  const int sw = pageRect_.Width();
  const int sh = pageRect_.Height();
  std::vector<int> columns(static_cast<std::size_t>(sw));
  // The page rectangle can be a pixel wider than the scaled page because its margins are
  // truncated. At scale 0.5 a 1000-wide page in an 801-wide client area gets 501 columns, and the
  // last would read page column 1000 without the limit to 999.
  for (int k = 0; k < sw; ++k) columns[k] = std::min(width_ - 1, static_cast<int>(k / screenScale_));
  std::vector<int> rows(static_cast<std::size_t>(sh));
  for (int j = 0; j < sh; ++j) rows[j] = std::min(height_ - 1, static_cast<int>(j / screenScale_));
  for (const FilmRect& part : parts) {
    // Screen pixel (k, j) shows page pixel (columns[k], rows[j]); both grow with k and j, so
    // the screen pixels showing a part form one block.
    const int firstColumn = static_cast<int>(
        std::lower_bound(columns.begin(), columns.end(), part.left) - columns.begin());
    // The end is exclusive. At scale 0.5 the columns show page pixels 0, 2, 4, 6; a part from 3 to
    // 5 gives the block 2 to 3, and a part from 3 to 4 gives an empty block, as no screen pixel
    // shows it.
    const int endColumn = static_cast<int>(
        std::lower_bound(columns.begin(), columns.end(), part.right) - columns.begin());
    const int firstRow = static_cast<int>(
        std::lower_bound(rows.begin(), rows.end(), part.top) - rows.begin());
    const int endRow = static_cast<int>(
        std::lower_bound(rows.begin(), rows.end(), part.bottom) - rows.begin());
    for (int j = firstRow; j < endRow; ++j) {
      std::uint8_t* out =
          screenImage_.data() + (static_cast<std::size_t>(j) * sw + firstColumn) * 4;
      const std::size_t rowStart = PixelIndex(0, rows[j]);
      // The same bytes as ShownPixel, the display kind decided once per row.
      if (grayDisplay_) {
        const std::int16_t* values = page_.data() + rowStart;
        for (int k = firstColumn; k < endColumn; ++k, out += 4) {
          out[0] = out[1] = out[2] = FilmGreyByte(values[columns[k]]);
          out[3] = 0;
        }
      } else {
        const std::uint8_t* layer = colorLayer_.data() + rowStart * 4;
        for (int k = firstColumn; k < endColumn; ++k, out += 4) {
          const std::uint8_t* in = layer + static_cast<std::size_t>(columns[k]) * 4;
          out[0] = in[2];
          out[1] = in[1];
          out[2] = in[0];
          out[3] = 0;
        }
      }
    }
  }
}

bool FilmPage::RenderBand(int firstRow, int rows, const std::wstring* texts, const int* heights,
                          const FilmTextAlign* aligns, int count) {
  if (rows <= 0) return true;  // a page too low for a band
  // A failed Begin returns before any page pixel or change mark is touched.
  if (!raster_->Begin(width_, rows, 255, 0)) return false;
  // Every text gets the whole band as its rectangle; only the alignment keeps them apart.
  for (int i = 0; i < count; ++i)
    raster_->DrawText(FilmRect{0, 0, width_, rows}, texts[i], heights[i], aligns[i]);
  raster_->End();
  MarkChanged(FilmRect{0, firstRow, width_, firstRow + rows});
  for (int row = 0; row < rows; ++row) {
    const std::uint8_t* in = raster_->Row(row);
    for (int x = 0; x < width_; ++x, in += 4) {
      const std::size_t i = PixelIndex(x, firstRow + row);
      // The first byte alone decides the grey value. A byte of 255 is stored as 4080, which
      // FilmGreyByte turns back into 255.
      page_[i] = FilmPageValueOfByte(in[0]);
      colorLayer_[i * 4] = in[0];
      colorLayer_[i * 4 + 1] = in[1];
      colorLayer_[i * 4 + 2] = in[2];
      colorLayer_[i * 4 + 3] = 0;
    }
  }
  return true;
}

bool FilmPage::SetHeader(const std::wstring& title, const std::wstring& subtitle) {
  if (page_.empty() || colorLayer_.empty()) return false;
  // Two empty texts count as nothing to do: a header drawn earlier stays on the page.
  if (title.empty() && subtitle.empty()) return true;
  // Every image sent to the film sets the same patient header again.
  if (headerCurrent_ && title == title_ && subtitle == subtitle_) return true;
  // A page of 4000 rows has a band of 200, a title height of 100 and a subtitle height of 66.
  const int band = FilmHeaderRows(height_);
  const std::wstring texts[] = {title, subtitle};
  const int heights[] = {static_cast<int>(band * 0.5), static_cast<int>(band / 3.0)};
  const FilmTextAlign aligns[] = {FilmTextAlign::TopLeft, FilmTextAlign::TopRight};
  if (!RenderBand(0, band, texts, heights, aligns, 2)) return false;
  // Stored only after a successful draw, so a failed header is tried again on the next call.
  title_ = title;
  subtitle_ = subtitle;
  // Has to follow RenderBand, whose own MarkChanged call resets the flag.
  headerCurrent_ = true;
  return true;
}

bool FilmPage::SetFooter(const std::wstring& left, const std::wstring& centre,
                         const std::wstring& right) {
  if (page_.empty() || colorLayer_.empty()) return false;
  if (left.empty() && centre.empty() && right.empty()) return true;
  const int band = FilmFooterRows(height_);
  const std::wstring texts[] = {left, centre, right};
  const int height = static_cast<int>(band * 0.5);
  const int heights[] = {height, height, height};
  const FilmTextAlign aligns[] = {FilmTextAlign::CenterLeft, FilmTextAlign::Center,
                                  FilmTextAlign::CenterRight};
  // On a page of 4000 rows the band is 80 high, starts at row 3920 and has texts of height 40.
  // Unlike the header, an unchanged footer is drawn again.
  if (!RenderBand(height_ - band, band, texts, heights, aligns, 3)) return false;
  footerLeft_ = left;
  footerCentre_ = centre;
  footerRight_ = right;
  return true;
}

// Forgets the strings only; the pixels of the bands stay.
void FilmPage::ClearTexts() {
  title_.clear();
  subtitle_.clear();
  footerLeft_.clear();
  footerCentre_.clear();
  footerRight_.clear();
}

void FilmPage::SetInverted(bool on) {
  // Set before ClearPage, which takes the background from this flag.
  inverted_ = on;
  ClearPage();
  SetHeader(title_, subtitle_);
  SetFooter(L"", L"Varnholt Inc.", L"Tolvane 2.0 ");
}

bool FilmPage::SelectCell(std::size_t index) {
  // Both lists must hold the index: the film cell is what gets cleared, the screen cell is what
  // clicks are tested against.
  if (index >= filmCells_.size() || index >= screenCells_.size()) return false;
  selectedCell_ = index;
  return true;
}

int FilmPage::HitCell(int clientX, int clientY) const {
  // Screen cells are measured from the corner of the page rectangle, not of the client area.
  const int x = clientX - pageRect_.left;
  const int y = clientY - pageRect_.top;
  // Where cells overlap, the one with the lowest index wins.
  for (std::size_t i = 0; i < screenCells_.size(); ++i)
    if (screenCells_[i].Contains(x, y)) return static_cast<int>(i);
  return -1;
}

bool FilmPage::LeftClick(int clientX, int clientY) {
  const int hit = HitCell(clientX, clientY);
  // A click outside all cells keeps the current selection.
  if (hit < 0) return false;
  selectedCell_ = static_cast<std::size_t>(hit);
  return true;
}

bool FilmPage::RightClick(int clientX, int clientY, bool* pageCleared) {
  bool changed = false;
  if (pageCleared) *pageCleared = false;
  const int hit = HitCell(clientX, clientY);
  // Clearing takes a right click on the cell that is already selected; on another cell the click
  // only moves the selection.
  if (hit >= 0 && static_cast<std::size_t>(hit) == selectedCell_) {
    if (selectedCell_ < filmCells_.size() && selectedCell_ < screenCells_.size()) {
      ClearCell(filmCells_[selectedCell_]);
      RenderScreen();
      if (pageCleared) *pageCleared = true;
      changed = true;
    }
  } else if (hit >= 0) {
    selectedCell_ = static_cast<std::size_t>(hit);
    changed = true;
  }
  if (selectedCell_ == PanBaseCell) PanBaseCellCleared = true;
  return changed;
}

FilmPaintStep FilmPage::NextPaintStep() {
  FilmPaintStep step;
  // Counts down before deciding, so odd counts show the frames and even ones hide them. From 4 the
  // steps are 3 on, 2 off, 1 on, then 0, which ends the flashing and sets no interval. A call at 0
  // goes to -1 and is put back to 0.
  --flashCounter_;
  if (flashCounter_ > 0) {
    step.previewFrames = flashCounter_ % 2 == 1;
    step.nextIntervalMs = step.previewFrames ? kFlashOnMs : kFlashOffMs;
  } else {
    flashCounter_ = 0;
  }
  step.flashCounter = flashCounter_;
  return step;
}
