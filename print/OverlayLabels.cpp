/*
 * Computes label positions by pixel arithmetic alone, without knowing the size of the text.
 */
#include "print/OverlayLabels.h"

#include <algorithm>

OverlayLabelPoint DistanceLabelPoint(int cA, int rA, int cB, int rB) {
  int dx = 3, dy = 3;
  if (cA != cB) {
    // The slope truncated towards zero: flatter than 45 degrees gives 0.
    const int q = static_cast<int>(static_cast<double>(rB - rA) / (cB - cA));
    if (q != 0) {
      dx = 5;
      dy = -5;
    }
  }
  return {(cA + cB) / 2 + dx, (rA + rB) / 2 + dy};
}

OverlayLabelPoint NoteLabelPoint(int column, int row, double maxX, double maxY) {
  const int x = std::max(column, 0);
  const int y = std::max(row - 20, 0);
  return {static_cast<int>(std::min<double>(x, maxX)), static_cast<int>(std::min<double>(y, maxY))};
}

namespace {
// Mirrors a value below the range inwards by at least 20 and keeps 10 free before the end. For 100
// to 200, 80 becomes 120, 95 becomes 115 and 195 becomes 180. A range too narrow for this ends at
// `low`.
int KeepInRange(int v, int low, int high) {
  if (v < low) v = std::min(high, v + 2 * std::max(low - v, 10));
  if (v + 10 > high) v = std::max(low, high - std::max(v - high + 10, 10) - 10);
  return v;
}
}  // namespace

OverlayLabelPoint KeepLabelInCell(int x, int y, int left, int right, int top, int bottom) {
  OverlayLabelPoint p{KeepInRange(x, left, right), KeepInRange(y, top, bottom)};
  if (p.x == left && p.y == top) p.y += 5;
  return p;
}
