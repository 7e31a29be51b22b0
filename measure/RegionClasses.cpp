#include "measure/RegionClasses.h"

#include <vtkImageData.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <utility>

namespace {

/// RGB of the table, packed as 0x00BBGGRR.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

/// First index in [from, to] of a line (row or column) holding an inside pixel, and the first
/// line after it whose pixels are all outside; the last line when the region reaches the end
/// (a range that stays the right way round).
template <class InsideAt>
std::pair<int, int> Span(int from, int to, InsideAt insideAt) {
  int first = -1;
  for (int i = from; i <= to && first < 0; ++i)
    if (insideAt(i)) first = i;
  if (first < 0) return {from, from};  // empty: the whole range below
  for (int i = first + 1; i <= to; ++i)
    if (!insideAt(i)) return {first, i};
  return {first, to};
}

/// Start of the even-sized crop ending at `last`, kept inside the range starting at `from`.
int EvenStart(int first, int last, int from) {
  const int start = (last - first) % 2 != 0 ? first : first - 1;
  return std::max(start, from);
}

}  // namespace

const RegionClasses::Colours RegionClasses::kStartColours = {
    Rgb(215, 36, 68), Rgb(246, 145, 77), Rgb(148, 179, 233), Rgb(10, 64, 234)};

int RegionClasses::ClassOf(int value) {
  if (value == kOutside || value <= -2500) return kClassCount;
  if (value < 350) return D4;
  if (value > 350 && value < 850) return D3;
  if (value > 850 && value < 1250) return D2;
  if (value > 1250) return D1;
  return kClassCount;
}

void RegionClasses::Clear() {
  width_ = height_ = 0;
  grey_.clear();
  picture_.clear();
  counts_ = {};
}

bool RegionClasses::Classify(vtkImageData* cut, const Colours& colours) {
  const int type = cut ? cut->GetScalarType() : VTK_VOID;
  if (!cut || (type != VTK_SHORT && type != VTK_INT) || cut->GetNumberOfScalarComponents() != 1 ||
      cut->GetNumberOfPoints() == 0)
    return false;
  int extent[6];
  cut->GetExtent(extent);
  const int x0 = extent[0], x1 = extent[1], y0 = extent[2], y1 = extent[3];
  void* first = cut->GetScalarPointer(x0, y0, extent[4]);
  const ptrdiff_t rowLength = x1 - x0 + 1;
  const auto at = [first, type, rowLength, x0, y0](int x, int y) -> int32_t {
    const ptrdiff_t i = (y - y0) * rowLength + (x - x0);
    return type == VTK_SHORT ? static_cast<const int16_t*>(first)[i]
                             : static_cast<const int32_t*>(first)[i];
  };
  const auto rowInside = [&](int y) {
    for (int x = x0; x <= x1; ++x)
      if (at(x, y) != kOutside) return true;
    return false;
  };
  const auto columnInside = [&](int x) {
    for (int y = y0; y <= y1; ++y)
      if (at(x, y) != kOutside) return true;
    return false;
  };
  auto [b, c] = Span(y0, y1, rowInside);
  auto [e, d] = Span(x0, x1, columnInside);
  if (e == d) e = x0, d = x1;
  if (b == c) b = y0, c = y1;
  const int left = EvenStart(e, d, x0), bottom = EvenStart(b, c, y0);
  width_ = d - left + 1;
  height_ = c - bottom + 1;
  grey_.assign(static_cast<size_t>(width_) * height_, 0);
  for (int r = 0; r < height_; ++r)
    for (int x = 0; x < width_; ++x)
      grey_[static_cast<size_t>(r) * width_ + x] = at(left + (width_ - 1 - x), bottom + r);
  Recolour(colours);
  return true;
}

void RegionClasses::Recolour(const Colours& colours) {
  picture_.assign(grey_.size() * 4, 0);
  counts_ = {};
  for (size_t i = 0; i < grey_.size(); ++i) {
    uint8_t* pixel = &picture_[4 * i];
    if (grey_[i] == kOutside) {
      pixel[3] = 1;
      continue;
    }
    const int cls = ClassOf(grey_[i]);
    if (cls == kClassCount) continue;
    const uint32_t colour = colours[cls];
    pixel[0] = static_cast<uint8_t>(colour >> 16);  // blue
    pixel[1] = static_cast<uint8_t>(colour >> 8);
    pixel[2] = static_cast<uint8_t>(colour);
    pixel[3] = 1;
    ++counts_[cls];
  }
  // Turned by half a turn: with the mirroring above, the top row is the crop's last row.
  const auto pixel = [this](int x, int y) {
    return picture_.begin() + 4 * (static_cast<ptrdiff_t>(y) * width_ + x);
  };
  for (int y = 0; y < height_ / 2; ++y)
    for (int x = 0; x < width_; ++x)
      std::swap_ranges(pixel(x, y), pixel(x, y) + 4, pixel(width_ - 1 - x, height_ - 1 - y));
}

float RegionClasses::Percent(int cls) const {
  float sum = 0;
  for (int count : counts_) sum += static_cast<float>(count);
  if (sum == 0) return 0;
  return static_cast<float>(counts_[cls]) / sum * 100.0f;
}

std::string RegionClasses::PercentText(int cls) const {
  static constexpr const char* kFormats[] = {"D1:%0.2f%%", "D2:%0.2f%%", "D3:%0.2f%%", "D4:%0.2f%%"};
  char text[32];
  std::snprintf(text, sizeof text, kFormats[cls], static_cast<double>(Percent(cls)));
  return text;
}
