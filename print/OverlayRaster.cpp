/*
 * Marks world geometry in a byte mask and copies the marked places into 16-bit film pixels. The
 * two steps meet only in the mask, which the caller must size to width x height beforehand, and
 * several geometries can be drawn into it before one burn. The mask runs bottom row first and the
 * pixels top row first, so the burn turns the rows over.
 */
#include "print/OverlayRaster.h"

#include <vtkPoints.h>

#include <cmath>

namespace {
struct RasterFrame {
  double xMin, xMax, yMin, yMax;
  double sx, sy;
  int width, height;
  OverlayMask* mask;

  // Rounds to the nearest index. With bounds 0 to 10 and 10 columns, 9.4 goes to column 9, while
  // 9.6 rounds to 10 and is dropped by the index test.
  void Draw(double x, double y) const {
    if (x < xMin || x > xMax || y < yMin || y > yMax) return;
    const int c = static_cast<int>((x - xMin) / sx + 0.5);
    const int r = static_cast<int>((y - yMin) / sy + 0.5);
    if (c < 0 || c >= width || r < 0 || r >= height) return;
    (*mask)[static_cast<std::size_t>(r) * static_cast<std::size_t>(width) +
            static_cast<std::size_t>(c)] = 255;
  }
  void Segment(const double p0[3], const double p1[3]) const {
    const double d[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    // Depth counts in the length, so a sloping segment gets more steps over the same columns and
    // rows.
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const double step = std::min(sx, sy);
    const double count = length / step;
    // Written as a negation so that a NaN count also returns here.
    if (!(count >= 1)) return;
    // Length 5 with step 0.5 gives 10 samples at 0 to 90 percent of the way.
    const int n = static_cast<int>(count);
    const double f = step / length;
    for (int i = 0; i < n; ++i) Draw(p0[0] + i * f * d[0], p0[1] + i * f * d[1]);
  }
};
}  // namespace

void RasterizeOverlayGeometry(vtkPoints* points, double xMin, double xMax, double yMin,
                              double yMax, int width, int height, OverlayMask* mask, int mode) {
  if (!points || !mask || width < 1 || height < 1) return;
  // Draw indexes the mask from width and height alone, so a mask of another size must not get
  // through.
  if (mask->size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return;
  const RasterFrame frame{xMin, xMax, yMin, yMax, (xMax - xMin) / width, (yMax - yMin) / height,
                          width, height, mask};
  // A zero pixel size maps every point to one column or row and steps forever.
  if (!(frame.sx > 0) || !(frame.sy > 0)) return;
  const vtkIdType count = points->GetNumberOfPoints();
  double a[3], b[3];
  switch (mode) {
    case kOverlaySegment:
      if (count < 2) return;
      points->GetPoint(0, a);
      points->GetPoint(1, b);
      frame.Segment(a, b);
      return;
    case kOverlayPoints:
      for (vtkIdType i = 0; i < count; ++i) {
        points->GetPoint(i, a);
        frame.Draw(a[0], a[1]);
      }
      return;
    case kOverlayOpenPolyline:
    case kOverlayClosedPolyline:
      for (vtkIdType i = 0; i + 1 < count; ++i) {
        points->GetPoint(i, a);
        points->GetPoint(i + 1, b);
        frame.Segment(a, b);
      }
      // A single point gives a segment of zero length, which draws nothing.
      if (mode == kOverlayClosedPolyline && count > 0) {
        points->GetPoint(0, a);
        points->GetPoint(count - 1, b);
        frame.Segment(a, b);
      }
      return;
    default:
      return;
  }
}

void BurnOverlayMask(const OverlayMask& mask, int width, int height, std::int16_t value,
                     std::int16_t* pixels) {
  if (!pixels || width < 1 || height < 1) return;
  const std::size_t w = static_cast<std::size_t>(width);
  if (mask.size() != w * static_cast<std::size_t>(height)) return;
  for (int row = 0; row < height; ++row) {
    const std::uint8_t* from = mask.data() + static_cast<std::size_t>(height - 1 - row) * w;
    std::int16_t* to = pixels + static_cast<std::size_t>(row) * w;
    for (std::size_t c = 0; c < w; ++c)
      if (from[c]) to[c] = value;
  }
}

// Compares unsigned but returns the same 16 bits signed: 1200 gives 5000, 7000.9 gives 7000, and
// 40000 gives -25536, which reads as 40000 again when taken as unsigned.
std::int16_t OverlayBurnValue(double scalarMaximum) {
  const auto maximum = static_cast<std::uint16_t>(static_cast<int>(scalarMaximum));
  return static_cast<std::int16_t>(maximum > 5000 ? maximum : 5000);
}
