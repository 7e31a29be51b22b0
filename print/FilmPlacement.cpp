#include "print/FilmPlacement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

#include "print/FilmGrey.h"
#include "platform/core/Threads.h"
#include "print/FilmRowWorkers.h"
#include "print/FilmPage.h"

std::optional<FilmPlacementGeometry> ComputeFilmPlacement(const FilmRect& cell,
                                                          const FilmImageItem& item, int width,
                                                          int height, int resolution) {
  const int cw = item.CropRight - item.CropLeft;
  const int ch = item.CropBottom - item.CropTop;
  if (cell.top < 0 || cell.left < 0 || item.CropLeft < 0 || item.CropTop < 0) return {};
  if (cell.Width() < 1 || cell.Width() > width || cell.Height() < 1 || cell.Height() > height)
    return {};
  if (cw < 1 || cw > item.Columns || ch < 1 || ch > item.Rows || !item.Pixels) return {};
  // A crop or cell reaching past its image or page would be read or written out of bounds;
  // a window without width maps nothing.
  if (item.CropRight > item.Columns || item.CropBottom > item.Rows) return {};
  if (cell.right > width || cell.bottom > height || item.WindowWidth <= 0) return {};

  FilmPlacementGeometry g;
  g.cell = g.target = g.textArea = cell;
  if (item.RealSize) {
    const int w1 = static_cast<int>(cw * item.PixelSpacing / 25.4 * resolution);
    const int h1 = static_cast<int>(ch * item.PixelSpacing / 25.4 * resolution);
    if (w1 <= 0 || h1 <= 0) return {};  // no spacing: no physical size
    if (w1 > cell.Width() || h1 > cell.Height()) {
      g.target = {cell.right - w1, cell.top, cell.right, cell.top + h1};
    } else {
      const int insetX = (cell.Width() - w1) / 2;
      const int insetY = (cell.Height() - h1) / 2;
      g.target = g.textArea = {cell.left + insetX, cell.top + insetY, cell.right - insetX,
                               cell.bottom - insetY};
      g.clearCellFirst = true;
    }
  }
  const int tw = g.target.Width();
  const int th = g.target.Height();
  g.scale = std::min(static_cast<double>(tw) / cw, static_cast<double>(th) / ch);
  g.offsetX = static_cast<int>((tw - cw * g.scale) * 0.5);
  g.offsetY = static_cast<int>((th - ch * g.scale) * 0.5);
  g.imageArea = {g.target.left + g.offsetX, g.target.top + g.offsetY, g.target.right - g.offsetX,
                 g.target.bottom - g.offsetY};
  g.resampled = tw != cw || th != ch;
  return g;
}

namespace {

// The sampling of one axis: for every target column (or row) the source position, its
// whole part, the next column or row inside the image, and the two interpolation weights.
struct AxisSamples {
  std::vector<double> position;
  std::vector<int> index;
  std::vector<int> neighbour;
  std::vector<double> weight;        ///< fraction: the neighbour's weight
  std::vector<double> complement;    ///< 1 - fraction
  int cellBegin = 0, cellEnd = 0;    ///< target positions inside the cell
  int imageBegin = 0, imageEnd = 0;  ///< target positions showing the image (within the cell)

  bool InCell(int t) const { return t >= cellBegin && t < cellEnd; }
  bool InImage(int t) const { return t >= imageBegin && t < imageEnd; }
};

AxisSamples SampleAxis(int targetStart, int count, int offset, double scale, int cropStart,
                       int cropEnd, int cellStart, int cellEnd, int imageSize) {
  AxisSamples a;
  a.position.resize(count);
  a.index.resize(count);
  a.neighbour.resize(count);
  a.weight.resize(count);
  a.complement.resize(count);
  a.cellBegin = std::clamp(cellStart - targetStart, 0, count);
  a.cellEnd = std::clamp(cellEnd - targetStart, a.cellBegin, count);
  // Image positions run from the offset up to and including count - offset.
  a.imageBegin = std::clamp(offset, a.cellBegin, a.cellEnd);
  a.imageEnd = std::clamp(count - offset + 1, a.imageBegin, a.cellEnd);
  for (int t = 0; t < count; ++t) {
    // The last column and row of the crop are never the sampled pixel; a crop one pixel
    // wide at the image's edge would otherwise sample before the image.
    const double s =
        std::max(0.0, std::min((t - offset) / scale + cropStart, static_cast<double>(cropEnd - 2)));
    a.position[t] = s;
    a.index[t] = static_cast<int>(s);
    a.neighbour[t] = std::min(a.index[t] + 1, imageSize - 1);
    a.weight[t] = s - a.index[t];
    a.complement[t] = 1 - a.weight[t];
  }
  return a;
}

// At least this many target pixels per thread: below it, waking a kept thread (which on a
// loaded machine may wait for its time slice) costs more than it saves.
constexpr std::int64_t kPixelsPerThread = 1 << 17;

// Runs work(first, end) over blocks of rows, on more threads for larger targets.
void ForEachRowBlock(int rows, std::int64_t pixels, const std::function<void(int, int)>& work) {
  constexpr int kRowsPerBlock = 16;
  const int blocks = (rows + kRowsPerBlock - 1) / kRowsPerBlock;
  const int threads = static_cast<int>(std::min<std::int64_t>(
      plat::UsableCpuCount(), std::max<std::int64_t>(1, pixels / kPixelsPerThread)));
  RunFilmRowBlocks(blocks, threads - 1, [&](int block) {
    work(block * kRowsPerBlock, std::min(rows, (block + 1) * kRowsPerBlock));
  });
}

// The horizontal blends p[i1] x fx + p[i0] x (1 - fx) of the two source rows in use.
class RowBlends {
 public:
  explicit RowBlends(int width) {
    for (Slot& slot : slots_) slot.values.resize(static_cast<std::size_t>(width));
  }
  /// The blends of source rows r0 and r1 (pixels row0, row1); computed once per row pair.
  std::pair<const double*, const double*> For(int r0, const std::int16_t* row0, int r1,
                                              const std::int16_t* row1, const AxisSamples& xs) {
    Slot* s0 = Find(r0);
    if (!s0) {
      s0 = slots_[0].row == r1 ? &slots_[1] : &slots_[0];
      Fill(*s0, r0, row0, xs);
    }
    Slot* s1 = Find(r1);
    if (!s1) {
      s1 = s0 == &slots_[0] ? &slots_[1] : &slots_[0];
      Fill(*s1, r1, row1, xs);
    }
    return {s0->values.data(), s1->values.data()};
  }

 private:
  struct Slot {
    int row = -1;
    std::vector<double> values;
  };
  Slot* Find(int row) {
    for (Slot& slot : slots_)
      if (slot.row == row) return &slot;
    return nullptr;
  }
  static void Fill(Slot& slot, int sourceRow, const std::int16_t* row, const AxisSamples& xs) {
    slot.row = sourceRow;
    for (int x = xs.imageBegin; x < xs.imageEnd; ++x)
      slot.values[x] = row[xs.neighbour[x]] * xs.weight[x] + row[xs.index[x]] * xs.complement[x];
  }
  Slot slots_[2];
};

// The page's colour-layer pixel, 4 bytes at index.
void StorePixel(std::uint8_t* colorLayer, std::int64_t index, std::uint32_t bytes) {
  std::memcpy(colorLayer + index * 4, &bytes, 4);
}

}  // namespace

void PlaceFilmPixels(const FilmPageBuffers& buffers, const FilmPlacementGeometry& g,
                     const FilmImageItem& item, const FilmColorSource* colorSource,
                     const std::vector<FilmLabel*>& labels) {
  const int tw = g.target.Width();
  const int th = g.target.Height();
  const AxisSamples xs = SampleAxis(g.target.left, tw, g.offsetX, g.scale, item.CropLeft,
                                    item.CropRight, g.cell.left, g.cell.right, item.Columns);
  const AxisSamples ys = SampleAxis(g.target.top, th, g.offsetY, g.scale, item.CropTop,
                                    item.CropBottom, g.cell.top, g.cell.bottom, item.Rows);

  // Anchors: the sampling is separable, so the first pixel in row order that samples
  // (column c, row r) is the first image row sampling r and the first image column
  // sampling c. Source index 0 never places a label.
  const std::int64_t columns = item.Columns;
  for (FilmLabel* label : labels) {
    if (label->placed) continue;
    const std::int64_t anchor = static_cast<std::int64_t>(label->y) * columns + label->x;
    if (anchor <= 0) continue;
    const std::int64_t wantX = anchor % columns;
    const std::int64_t wantY = anchor / columns;
    int foundY = -1, foundX = -1;
    for (int y = ys.imageBegin; y < ys.imageEnd && foundY < 0; ++y)
      if (ys.index[y] == wantY) foundY = y;
    for (int x = xs.imageBegin; x < xs.imageEnd && foundX < 0 && foundY >= 0; ++x)
      if (xs.index[x] == wantX) foundX = x;
    if (foundY < 0 || foundX < 0) continue;
    label->x = g.target.left + foundX - g.textArea.left;
    label->y = g.target.top + foundY - g.textArea.top;
    label->placed = true;
  }

  const std::int16_t* p = item.Pixels;
  const double low = item.WindowCenter - item.WindowWidth / 2;
  const double high = item.WindowCenter + item.WindowWidth / 2;
  const double centre = item.WindowCenter;
  const double gain = static_cast<double>(kFilmWindowWidth) / item.WindowWidth;
  const std::uint8_t* colour =
      colorSource && colorSource->columns == item.Columns && colorSource->rows == item.Rows &&
              colorSource->pixels.size() ==
                  static_cast<std::size_t>(item.Columns) * static_cast<std::size_t>(item.Rows) * 4
          ? colorSource->pixels.data()
          : nullptr;
  const bool resampled = g.resampled;
  const std::uint32_t background = buffers.backgroundByte * 0x010101u;
  auto toPage = [&](double u) {
    u = std::clamp(u, low, high);
    return std::clamp(static_cast<int>((u - centre) * gain) + kFilmWindowCenter, kFilmBlack,
                      kFilmWhite);
  };

  const std::int64_t pixels = static_cast<std::int64_t>(tw) * th;
  ForEachRowBlock(th, pixels, [&](int firstRow, int endRow) {
    RowBlends rowBlends(tw);
    for (int y = std::max(firstRow, ys.cellBegin); y < std::min(endRow, ys.cellEnd); ++y) {
      const std::int64_t pageRow =
          static_cast<std::int64_t>(g.target.top + y) * buffers.width + g.target.left;
      auto fillBackground = [&](int from, int to) {
        for (int x = from; x < to; ++x) {
          buffers.page[pageRow + x] = buffers.background;
          StorePixel(buffers.colorLayer, pageRow + x, background);
        }
      };
      if (!ys.InImage(y)) {
        fillBackground(xs.cellBegin, xs.cellEnd);
        continue;
      }
      fillBackground(xs.cellBegin, xs.imageBegin);
      fillBackground(xs.imageEnd, xs.cellEnd);
      const std::int64_t row0 = static_cast<std::int64_t>(ys.index[y]) * columns;
      const std::int64_t row1 = static_cast<std::int64_t>(ys.neighbour[y]) * columns;
      const double fy = ys.weight[y];
      const double gy = ys.complement[y];
      std::int16_t* pageOut = buffers.page + pageRow;
      std::uint8_t* colourOut = buffers.colorLayer + pageRow * 4;
      if (colour) {
        for (int x = xs.imageBegin; x < xs.imageEnd; ++x) {
          const int i0 = xs.index[x], i1 = xs.neighbour[x];
          const double fx = xs.weight[x], gx = xs.complement[x];
          const double u = resampled ? (p[row0 + i1] * fx + p[row0 + i0] * gx) * gy +
                                           (p[row1 + i1] * fx + p[row1 + i0] * gx) * fy + 0.5
                                     : p[row0 + i0];
          pageOut[x] = static_cast<std::int16_t>(toPage(u));
          const std::uint8_t* c00 = colour + (row0 + i0) * 4;
          const std::uint8_t* c01 = colour + (row0 + i1) * 4;
          const std::uint8_t* c10 = colour + (row1 + i0) * 4;
          const std::uint8_t* c11 = colour + (row1 + i1) * 4;
          std::uint8_t* out = colourOut + static_cast<std::int64_t>(x) * 4;
          for (int c = 0; c < 3; ++c) {
            const double v =
                resampled ? (c01[c] * fx + c00[c] * gx) * gy + (c11[c] * fx + c10[c] * gx) * fy
                          : c00[c];
            // Source blue, green, red into the layer's red, green, blue.
            out[2 - c] = static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
          }
          out[3] = 0;
        }
        continue;
      }
      // The grey bytes of the page values: int(256 / 4096 x (v - 2048)) + 128, at most 255.
      auto store = [&](int x, double u) {
        const int value = toPage(u);
        pageOut[x] = static_cast<std::int16_t>(value);
        const int g = std::min(255, (value - kFilmWindowCenter) / 16 + 128);
        StorePixel(colourOut, x, static_cast<std::uint32_t>(g) * 0x010101u);
      };
      if (!resampled) {
        for (int x = xs.imageBegin; x < xs.imageEnd; ++x) store(x, p[row0 + xs.index[x]]);
        continue;
      }
      // Without colour the horizontal blends of a source row serve every target row that
      // samples it (the same products in the same order as blending pixel by pixel).
      const auto [h0, h1] = rowBlends.For(ys.index[y], p + row0, ys.neighbour[y], p + row1, xs);
      for (int x = xs.imageBegin; x < xs.imageEnd; ++x) store(x, h0[x] * gy + h1[x] * fy + 0.5);
    }
  });
}

bool MapUnsampledAnchor(const FilmPlacementGeometry& g, const FilmImageItem& item,
                        FilmLabel& label) {
  if (label.x < item.CropLeft || label.x >= item.CropRight || label.y < item.CropTop ||
      label.y >= item.CropBottom) {
    return false;
  }
  const int pageX =
      g.target.left + g.offsetX + static_cast<int>(std::ceil((label.x - item.CropLeft) * g.scale));
  const int pageY =
      g.target.top + g.offsetY + static_cast<int>(std::ceil((label.y - item.CropTop) * g.scale));
  label.x = pageX - g.textArea.left;
  label.y = pageY - g.textArea.top;
  return true;
}
