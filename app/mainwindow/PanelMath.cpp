/*
 * Works out the tool panel's rectangles and converts between slider intervals, window/level values
 * and transfer function positions. Nothing is kept between calls. The two 3D conversions are
 * inverses of each other up to rounding, so a change to the scale in one needs the same change in
 * the other.
 */
#include "app/mainwindow/PanelMath.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int kPanelWidth = 148;
constexpr int kBoxWidth = 146;
constexpr int kSliderBarWidth = 5120;  // the 3D sliders' span, -1024 .. 4096
// A hair above 5120, so a full-scale slider never lands beyond the span before rounding to float.
constexpr double kSpanDivisor = 5120.0000001;
constexpr double kEpsilon = 0.00001;

// A group box id with the ids of its two rows of four buttons.
struct BoxButtons {
  int box;
  int row1[4];
  int row2[4];
};

// Zero marks an empty place.
constexpr BoxButtons kBoxButtons[] = {
    {1015, {1022, 1023, 1024, 1025}, {1034, 1027, 1335, 1470}},
    {1016, {1031, 1028, 1032, 1029}, {1033, 1151, 1030, 1396}},
    {1017, {1035, 1036, 1037, 1038}, {1039, 0, 0, 0}},
    {1047, {1052, 1053, 1054, 1055}, {1178, 1179, 1056, 1057}},
    {1046, {1048, 1049, 1050, 1051}, {1456, 0, 0, 0}},
    {1067, {1068, 1069, 1070, 1071}, {0, 0, 0, 0}},
};

}  // namespace

// Stacks seven boxes at the right edge. For height 730, g is 700 / 7 - 2 = 98 and the tops are 6,
// 104, 202, 300, 398 and 496. Box 1067 gives 30 pixels to box 1080, which therefore starts at 564
// and is 128 high.
std::map<int, QRect> ComputePanelLayout(int width, int height) {
  std::map<int, QRect> rects;
  const int left = width - kPanelWidth;
  const int g = (height - 30) / 7 - 2;
  rects[1015] = QRect(left, 6, kBoxWidth, g);
  rects[1016] = QRect(left, g + 6, kBoxWidth, g);
  rects[1017] = QRect(left, 2 * g + 6, kBoxWidth, g);
  rects[1047] = QRect(left, 3 * g + 6, kBoxWidth, g);
  rects[1046] = QRect(left, 4 * g + 6, kBoxWidth, g);
  rects[1067] = QRect(left, 5 * g + 6, kBoxWidth, g - 30);
  rects[1080] = QRect(left, 6 * g - 24, kBoxWidth, g + 30);

  // Five equal gaps around four 24-pixel icons: d is 52 / 5 = 10, so the columns start at 10, 44,
  // 78 and 112.
  const int d = (kPanelWidth - 96) / 5;
  const int columns[4] = {d, 2 * d + 24, 3 * d + 48, 4 * d + 72};
  for (const BoxButtons& box : kBoxButtons) {
    // The reference stays valid while buttons are added, because inserting into a std::map moves
    // no existing element.
    const QRect& r = rects[box.box];
    for (int column = 0; column < 4; ++column) {
      const auto place = [&](int id, int y) {
        if (id != 0)
          rects[id] = QRect(r.left() + columns[column], y, kToolButtonSize, kToolButtonSize);
      };
      place(box.row1[column], r.top() + 32);
      place(box.row2[column], r.top() + d + 56);
    }
  }

  // The 3D rendering box: three sliders with the four appearance buttons between.
  const QRect& box = rects[1080];
  // Right and bottom are built from the size, since QRect::right() and bottom() give one pixel
  // less.
  const int boxLeft = box.left(), boxTop = box.top();
  const int boxRight = box.left() + box.width(), boxBottom = box.top() + box.height();
  const int t = boxTop + 4;
  // Five slots of height y: sliders in slots 0, 1 and 3, buttons in slot 2. A box 128 high gives y
  // = 24 and z = 14.
  const int y = (boxBottom - boxTop - 6) / 5;
  const int z = static_cast<int>(0.6 * y);
  const int sliderWidth = boxRight - boxLeft - 26;
  rects[1088] = QRect(boxLeft + 12, t + 32, sliderWidth, z);
  rects[1089] = QRect(boxLeft + 12, t + y + 32, sliderWidth, z);
  rects[1090] = QRect(boxLeft + 12, t + 3 * y + 32, sliderWidth, z);
  const int appearance[4] = {1345, 1398, 1404, 1399};
  for (int i = 0; i < 4; ++i)
    rects[appearance[i]] =
        QRect(boxLeft + 12 + i * (d + 24), t + 2 * y + 30, kToolButtonSize, kToolButtonSize);

  rects[1065] = QRect(width - 168, 35, 16, (height - 30) - 35);
  return rects;
}

WindowLevelPost WindowLevelFromInterval(double lower, double upper) {
  WindowLevelPost post;
  post.width = upper - lower;
  post.centre = (lower + upper) / 2;
  // A negative double has no defined conversion to unsigned, so an inverted interval posts 0. For
  // -100 to 301 the post is width 401 and centre 100, cut from 100.5.
  post.wParam = post.width > 0 ? static_cast<uint64_t>(post.width) : 0;
  post.lParam = static_cast<int64_t>(std::trunc(post.centre));
  return post;
}

WindowLevelSliderSetup ComputeWindowLevelSlider(double rangeLow, double rangeHigh,
                                                const WindowLevel& current) {
  double lo = rangeLow, hi = rangeHigh;
  if (lo - hi > kEpsilon) std::swap(lo, hi);
  // The bounds reach a sixth of the range beyond each end: 0 to 600 gives -100 to 700.
  const double e = (hi - lo) / 6;
  WindowLevelSliderSetup setup;
  setup.boundLow = lo - e;
  setup.boundHigh = hi + e;
  if (current.Width > kEpsilon) {
    const double lower = std::max(lo - e, current.Center - current.Width / 2);
    const double upper = std::min(hi + e, current.Center + current.Width / 2);
    // The clipped window is kept only if it is not empty and one end lies more than 6 from the
    // range's end. For 0 to 600, a window of 400 at 300 stays as 100 to 500, while 4 to 597 falls
    // back to the full range.
    if (upper - lower > kEpsilon && (std::abs(lower - lo) > 6 || std::abs(upper - hi) > 6)) {
      setup.lower = lower;
      setup.upper = upper;
      setup.level.Width = upper - lower;
      setup.level.Center = (upper + lower) / 2;
      return setup;
    }
  }
  setup.lower = lo;
  setup.upper = hi;
  setup.level.Width = hi - lo;
  setup.level.Center = (hi + lo) / 2;
  return setup;
}

void PositionsFromSliders(double lower1, double upper1, double lower2, double upper2,
                          float positions[4]) {
  positions[0] = static_cast<float>(lower1);
  positions[1] = static_cast<float>(upper1);
  const float span = positions[1] - positions[0];
  // Slider 1089 is a fraction of 1088's interval: with 0 to 1000 there, 1536 gives 2560 / 5120 of
  // the span, about 500.
  positions[2] = static_cast<float>((lower2 + 1024) * span / kSpanDivisor + positions[0]);
  positions[3] = static_cast<float>((upper2 + 1024) * span / kSpanDivisor + positions[0]);
}

SliderIntervals3D SlidersFromPositions(float positions[4]) {
  if (positions[1] < positions[0]) positions[1] = positions[0];
  if (positions[3] < positions[2]) positions[3] = positions[2];
  const double p1 = positions[0], p2 = positions[1], p3 = positions[2], p4 = positions[3];
  SliderIntervals3D intervals;
  intervals.lower1 = p1;
  intervals.upper1 = p2;
  // The small addend prevents a division by zero when positions 1 and 2 are equal. The result is
  // not clamped to the slider's bounds.
  intervals.lower2 = (p3 - p1) * kSliderBarWidth / (p2 - p1 + 0.0000001) - 1024;
  intervals.upper2 = (p4 - p1) * kSliderBarWidth / (p2 - p1 + 0.0000001) - 1024;
  return intervals;
}
