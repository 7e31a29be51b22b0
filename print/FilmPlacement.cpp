#include "print/FilmPlacement.h"

#include <algorithm>
#include <cmath>

#include "print/FilmGrey.h"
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

// The sampling of one axis: for every target column (or row) whether it shows the image and,
// if so, the source position, its whole part and its fraction.
struct AxisSamples {
  std::vector<char> inImage;
  std::vector<char> inCell;
  std::vector<double> position;
  std::vector<int> index;
  std::vector<int> neighbour;  ///< the next column or row, inside the image
};

AxisSamples SampleAxis(int targetStart, int count, int offset, double scale, int cropStart,
                       int cropEnd, int cellStart, int cellEnd, int imageSize) {
  AxisSamples a;
  a.inImage.resize(count);
  a.inCell.resize(count);
  a.position.resize(count);
  a.index.resize(count);
  a.neighbour.resize(count);
  for (int t = 0; t < count; ++t) {
    const int pagePos = targetStart + t;
    a.inCell[t] = pagePos >= cellStart && pagePos < cellEnd;
    a.inImage[t] = t >= offset && t <= count - offset;
    // The last column and row of the crop are never the sampled pixel; a crop one pixel
    // wide at the image's edge would otherwise sample before the image.
    const double s =
        std::max(0.0, std::min((t - offset) / scale + cropStart, static_cast<double>(cropEnd - 2)));
    a.position[t] = s;
    a.index[t] = static_cast<int>(s);
    a.neighbour[t] = std::min(a.index[t] + 1, imageSize - 1);
  }
  return a;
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
  // (column c, row r) is the first usable row sampling r and the first usable column
  // sampling c. Source index 0 never places a label.
  const std::int64_t columns = item.Columns;
  for (FilmLabel* label : labels) {
    if (label->placed) continue;
    const std::int64_t anchor = static_cast<std::int64_t>(label->y) * columns + label->x;
    if (anchor <= 0) continue;
    const std::int64_t wantX = anchor % columns;
    const std::int64_t wantY = anchor / columns;
    int foundY = -1, foundX = -1;
    for (int y = 0; y < th && foundY < 0; ++y)
      if (ys.inCell[y] && ys.inImage[y] && ys.index[y] == wantY) foundY = y;
    for (int x = 0; x < tw && foundX < 0 && foundY >= 0; ++x)
      if (xs.inCell[x] && xs.inImage[x] && xs.index[x] == wantX) foundX = x;
    if (foundY < 0 || foundX < 0) continue;
    label->x = g.target.left + foundX - g.textArea.left;
    label->y = g.target.top + foundY - g.textArea.top;
    label->placed = true;
  }

  const std::int16_t* p = item.Pixels;
  const double low = item.WindowCenter - item.WindowWidth / 2;
  const double high = item.WindowCenter + item.WindowWidth / 2;
  const double gain = static_cast<double>(kFilmWindowWidth) / item.WindowWidth;
  const std::uint8_t* colour =
      colorSource && colorSource->columns == item.Columns && colorSource->rows == item.Rows &&
              colorSource->pixels.size() ==
                  static_cast<std::size_t>(item.Columns) * static_cast<std::size_t>(item.Rows) * 4
          ? colorSource->pixels.data()
          : nullptr;
  const bool resampled = g.resampled;

#pragma omp parallel for schedule(static)
  for (int y = 0; y < th; ++y) {
    if (!ys.inCell[y]) continue;
    const std::int64_t pageRow = static_cast<std::int64_t>(g.target.top + y) * buffers.width;
    const std::int64_t row0 = static_cast<std::int64_t>(ys.index[y]) * columns;
    const std::int64_t row1 = static_cast<std::int64_t>(ys.neighbour[y]) * columns;
    const double fy = ys.position[y] - ys.index[y];
    for (int x = 0; x < tw; ++x) {
      if (!xs.inCell[x]) continue;
      const std::int64_t P = pageRow + g.target.left + x;
      std::uint8_t* out = buffers.colorLayer + P * 4;
      if (!(ys.inImage[y] && xs.inImage[x])) {
        buffers.page[P] = buffers.background;
        out[0] = out[1] = out[2] = buffers.backgroundByte;
        out[3] = 0;
        continue;
      }
      const std::int64_t j00 = row0 + xs.index[x];
      const std::int64_t j01 = row0 + xs.neighbour[x];
      const std::int64_t j10 = row1 + xs.index[x];
      const std::int64_t j11 = row1 + xs.neighbour[x];
      const double fx = xs.position[x] - xs.index[x];
      double u;
      if (resampled) {
        u = (p[j01] * fx + p[j00] * (1 - fx)) * (1 - fy) + (p[j11] * fx + p[j10] * (1 - fx)) * fy +
            0.5;
      } else {
        u = p[j00];
      }
      u = std::clamp(u, low, high);
      const int value = std::clamp(static_cast<int>((u - item.WindowCenter) * gain) +
                                       kFilmWindowCenter,
                                   kFilmBlack, kFilmWhite);
      buffers.page[P] = static_cast<std::int16_t>(value);
      if (colour) {
        for (int c = 0; c < 3; ++c) {
          double v;
          if (resampled) {
            v = (colour[j01 * 4 + c] * fx + colour[j00 * 4 + c] * (1 - fx)) * (1 - fy) +
                (colour[j11 * 4 + c] * fx + colour[j10 * 4 + c] * (1 - fx)) * fy;
          } else {
            v = colour[j00 * 4 + c];
          }
          // Source blue, green, red into the layer's red, green, blue.
          out[2 - c] = static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
        }
      } else {
        out[0] = out[1] = out[2] = FilmGreyByte(value);
      }
      out[3] = 0;
    }
  }
}

bool MapUnsampledAnchor(const FilmPlacementGeometry& g, const FilmImageItem& item,
                        FilmLabel& label) {
  if (label.x < item.CropLeft || label.x >= item.CropRight || label.y < item.CropTop ||
      label.y >= item.CropBottom) {
    return false;
  }
  const int pageX = g.target.left + g.offsetX +
                    static_cast<int>(std::ceil((label.x - item.CropLeft) * g.scale));
  const int pageY = g.target.top + g.offsetY +
                    static_cast<int>(std::ceil((label.y - item.CropTop) * g.scale));
  label.x = pageX - g.textArea.left;
  label.y = pageY - g.textArea.top;
  return true;
}
