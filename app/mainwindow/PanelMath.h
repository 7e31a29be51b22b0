#pragma once
// The tool panel's geometry and slider arithmetic, free of widgets: where each control
// goes for a client size, and what the window/level and 3D sliders mean.
#include <QRect>

#include <cstdint>
#include <map>

#include "basics/AppGlobals.h"

/// Control rectangles of the panel in client coordinates for a client area of width x
/// height pixels: the seven group boxes, the 42 tool buttons, the four sliders.
std::map<int, QRect> ComputePanelLayout(int width, int height);

/// Side of a tool button (24-pixel icon with its frame).
constexpr int kToolButtonSize = 28;

/// The window/level slider's interval as posted to the slice threads: wParam the width
/// truncated to unsigned, lParam the centre truncated towards zero.
struct WindowLevelPost {
  double width = 0;
  double centre = 0;
  uint64_t wParam = 0;
  int64_t lParam = 0;
};
WindowLevelPost WindowLevelFromInterval(double lower, double upper);

/// Bounds (also the visual marks) and interval of the window/level slider for a volume
/// whose scalar range is (rangeLow, rangeHigh), keeping the current window where it fits;
/// level is the window/level the slider stands for afterwards.
struct WindowLevelSliderSetup {
  double boundLow = 0, boundHigh = 0;
  double lower = 0, upper = 0;
  WindowLevel level;
};
WindowLevelSliderSetup ComputeWindowLevelSlider(double rangeLow, double rangeHigh,
                                                const WindowLevel& current);

/// The 3D transfer function positions 1..4 of a render mode from the intervals of slider
/// 1088 (lower1, upper1) and 1089 (lower2, upper2); 1089 is relative to 1088's span.
void PositionsFromSliders(double lower1, double upper1, double lower2, double upper2,
                          float positions[4]);

/// The intervals of sliders 1088 and 1089 for positions 1..4, which are first put in
/// order (2 raised to 1, 4 raised to 3) in place.
struct SliderIntervals3D {
  double lower1 = 0, upper1 = 0, lower2 = 0, upper2 = 0;
};
SliderIntervals3D SlidersFromPositions(float positions[4]);
