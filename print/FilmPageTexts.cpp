/*
 * Puts a cell's texts and its ruler onto the film page. DrawCellTexts checks the area, draws the
 * texts into a raster of the cell's size, closes it, and then copies its nonzero bytes into the
 * page values and the colour layer. Raster coordinates count from the cell's corner, page
 * coordinates from the page's. Ruler ticks skip the raster and go straight into the page buffers,
 * while their numbers are drawn as text.
 */
#include <algorithm>
#include <string>

#include "print/FilmGrey.h"
#include "print/FilmPage.h"

namespace {

// Text with n breaks gives n + 1 lines: "A\r\n" yields "A" and an empty line, and empty text
// yields one empty line. A lone \n does not split.
std::vector<std::wstring> SplitLines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(L"\r\n", start);
    if (end == std::wstring::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  lines.push_back(text.substr(start));
  return lines;
}

// A corner text at the bottom: its last line lowest, each line before it one step higher.
void DrawBottomLines(FilmTextRaster& raster, const std::wstring& text, int wt, int ht,
                     int pixelHeight, FilmTextAlign align) {
  if (text.empty()) return;
  // The step is 1/32 of the cell height. With ht = 1000 it is 31, so the last line's box spans 967
  // to 998 and the one before it 936 to 967.
  const int step = static_cast<int>(ht * 0.03125);
  const std::vector<std::wstring> lines = SplitLines(text);
  int bottom = ht - 2;
  for (auto line = lines.rbegin(); line != lines.rend(); ++line, bottom -= step)
    raster.DrawText(FilmRect{2, bottom - step, wt - 2, bottom}, *line, pixelHeight, align);
}

// A template because the two label types are unrelated structs that share only x, y and text.
// Positions are relative to the raster.
template <typename Label>
void DrawCollected(FilmTextRaster& raster, const std::vector<Label>& labels, int pixelHeight) {
  for (const Label& label : labels)
    raster.DrawText(FilmRect{label.x, label.y, label.x + 100, label.y + 100}, label.text,
                    pixelHeight, FilmTextAlign::TopLeft);
}

}  // namespace

bool FilmPage::DrawCellTexts(const FilmRect& area, const std::wstring& topLeft,
                             const std::wstring& topRight, const std::wstring& bottomLeft,
                             const std::wstring& bottomRight, double mmPerPixel, bool ruler,
                             const std::vector<SNumTextInfo>& numberLabels, int subGridRows,
                             int subGridColumns, const std::vector<std::wstring>& subGridLabels,
                             const FilmRect& imageArea,
                             const std::vector<SMeasureInfo>& measureLabels,
                             const std::vector<SPaSignNumInfo>& panSignLabels) {
  const int wt = area.Width();
  const int ht = area.Height();
  if (area.left < 0 || area.top < 0 || wt <= 0 || ht <= 0 || wt > width_ || ht > height_ ||
      page_.empty() || colorLayer_.empty()) {
    return false;
  }
  // The merge writes at the text area's place: it must lie inside the page.
  if (area.right > width_ || area.bottom > height_) return false;
  if (!raster_->Begin(wt, ht, 0, 255)) return false;
  // Comes after the last refusal, so a call that returns false has neither marked nor written the
  // area.
  MarkChanged(area);

  // About half the corner texts' height: ht = 1000 gives 500 / 28 = 17, against 35 for the
  // corners.
  const int labelHeight = static_cast<int>((ht / 2) / 28.0);
  if (subGridRows > 0 && subGridColumns > 0 && !subGridLabels.empty() && !imageArea.IsEmpty()) {
    // Whole division leaves spare pixels at the right and bottom: 1000 pixels over 3 columns give
    // fields of 333.
    const int fw = imageArea.Width() / subGridColumns;
    const int fh = imageArea.Height() / subGridRows;
    // A shorter list than rows x columns draws what it holds.
    const std::size_t count =
        std::min(subGridLabels.size(), static_cast<std::size_t>(subGridRows) * subGridColumns);
    for (std::size_t n = 0; n < count; ++n) {
      // Labels run row by row: with 3 columns, n = 4 is row 1, column 1.
      const int i = static_cast<int>(n) / subGridColumns;
      const int j = static_cast<int>(n) % subGridColumns;
      // imageArea is in page pixels, so the cell's corner is taken off to get raster pixels.
      const int left = imageArea.left - area.left + j * fw;
      const int top = imageArea.top - area.top + i * fh;
      raster_->DrawText(FilmRect{left, top, left + fw, top + fh}, subGridLabels[n], labelHeight,
                        FilmTextAlign::TopLeft);
    }
  }
  if (!numberLabels.empty()) {
    // The labels join those the page already holds and the whole list is drawn, so earlier entries
    // are drawn again with the new ones.
    NumberLabels.insert(NumberLabels.end(), numberLabels.begin(), numberLabels.end());
    DrawCollected(*raster_, NumberLabels, labelHeight);
  }
  if (!panSignLabels.empty()) {
    PanSignLabels.insert(PanSignLabels.end(), panSignLabels.begin(), panSignLabels.end());
    DrawCollected(*raster_, PanSignLabels, labelHeight);
  }
  for (const SMeasureInfo& label : measureLabels) {
    // The measured size is both the clamp limit and the box. In a cell 400 high, a text 20 high at
    // y = 390 moves to 380; one larger than the cell starts at 0.
    const FilmTextSize size = raster_->MeasureText(label.text, labelHeight);
    // A value near the cell's edge moves inside the cell rather than being cut there.
    const int x = std::max(0, std::min(label.x, wt - size.width));
    const int y = std::max(0, std::min(label.y, ht - size.height));
    raster_->DrawText(FilmRect{x, y, x + size.width, y + size.height}, label.text, labelHeight,
                      FilmTextAlign::TopLeft);
  }
  if (!topLeft.empty() || !topRight.empty() || !bottomLeft.empty() || !bottomRight.empty()) {
    const FilmRect textRect{2, 2, wt - 2, ht - 2};
    const int cornerHeight = static_cast<int>(ht / 28.0);
    raster_->DrawText(textRect, topLeft, cornerHeight, FilmTextAlign::TopLeft);
    raster_->DrawText(textRect, topRight, cornerHeight, FilmTextAlign::TopRight);
    // Smaller than the top texts so that lines fit their step: ht = 1000 gives 27 within a step of
    // 31.
    const int bottomHeight = static_cast<int>(ht / 36.0);
    DrawBottomLines(*raster_, bottomLeft, wt, ht, bottomHeight, FilmTextAlign::TopLeft);
    DrawBottomLines(*raster_, bottomRight, wt, ht, bottomHeight, FilmTextAlign::TopRight);
  }
  if (ruler && mmPerPixel > 0) {
    // Half the cell's height in whole millimetres, where the ruler starts. With ht = 1000 and 0.25
    // mm per pixel, half is 125; mark 0 lies 500 pixels above the bottom row and mark 10 lies 540.
    const int half = static_cast<int>(ht * mmPerPixel) / 2;
    const int longTick = wt / 45, middleTick = wt / 60, shortTick = wt / 90;
    const int numberHeight = static_cast<int>((ht / 2) / 36.0);
    for (int k = 0; k <= 10; ++k) {
      const int d = static_cast<int>((half + k) / mmPerPixel);
      // d grows with k, so the first mark above the cell ends the ruler. A cell under 2 mm high
      // has d = 0 at the first mark and gets no ruler.
      if (d <= 0 || d >= ht) break;
      const int length = (k == 0 || k == 10) ? longTick : (k == 5 ? middleTick : shortTick);
      const int row = area.bottom - 1 - d;
      for (int n = 0; n < length; ++n) {
        const std::size_t i = PixelIndex(area.right - 1 - n, row);
        page_[i] = static_cast<std::int16_t>(kFilmWhite);
        colorLayer_[i * 4] = colorLayer_[i * 4 + 1] = colorLayer_[i * 4 + 2] = 255;
        colorLayer_[i * 4 + 3] = 0;
      }
      // The box ends left of the long ticks, and its top is two rows above the tick, so the number
      // stands beside its mark.
      if (k == 0 || k == 10)
        raster_->DrawText(FilmRect{2, ht - 3 - d, wt - 4 - longTick, ht - 2}, std::to_wstring(k),
                          numberHeight, FilmTextAlign::TopRight);
    }
  }
  raster_->End();

  for (int row = 0; row < ht; ++row) {
    const std::uint8_t* in = raster_->Row(row);
    for (int column = 0; column < wt; ++column, in += 4) {
      const std::uint8_t b = in[0];
      // Zero means no text here, so the image below stays visible. Other bytes replace the pixel
      // without blending, soft glyph edges included.
      if (b == 0) continue;
      const std::size_t i = PixelIndex(area.left + column, area.top + row);
      page_[i] = FilmPageValueOfByte(b);
      colorLayer_[i * 4] = colorLayer_[i * 4 + 1] = colorLayer_[i * 4 + 2] = b;
      colorLayer_[i * 4 + 3] = 0;
    }
  }
  return true;
}
