/*
 * Works out which side letters a slice view shows, which axes it starts with and how large a
 * cross-section grid may get. SideLettersForView chains the letter rules: view-up gives a roll,
 * the roll turns the reslice x axis about world z, and the dominant component of the result picks
 * the letters. The functions share no state and can be called in any order.
 */
#include "workspaces/ct/CtPageGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

SideLetters SideLettersForAxis(const double v[3]) {
  const double ax = std::fabs(v[0]);
  const double ay = std::fabs(v[1]);
  const double az = std::fabs(v[2]);
  auto zRule = [&] { return v[2] > 0 ? SideLetters{L"H", L"F"} : SideLetters{L"F", L"H"}; };
  if (ax > ay && ax > az) return v[0] > 0 ? SideLetters{L"L", L"R"} : SideLetters{L"R", L"L"};
  if (ax > ay) return zRule();
  if (ay > az) return v[1] > 0 ? SideLetters{L"P", L"A"} : SideLetters{L"A", L"P"};
  return zRule();
}

double CameraRollDegrees(const double viewUp[3]) {
  return std::atan2(viewUp[1], viewUp[0]) * 180.0 / std::numbers::pi - 90.0;
}

std::array<double, 3> TurnAboutZ(const double xAxis[3], double angleDegrees) {
  if (angleDegrees == 0) return {xAxis[0], xAxis[1], xAxis[2]};
  const double a = angleDegrees * std::numbers::pi / 180.0;
  const double c = std::cos(a);
  const double s = std::sin(a);
  return {c * xAxis[0] - s * xAxis[1], s * xAxis[0] + c * xAxis[1], xAxis[2]};
}

// With x axis (1, 0, 0) and view-up (1, 0, 0) the roll is -90, the turned axis is (0, -1, 0), and
// the view gets A at the right and P at the left.
SideLetters SideLettersForView(const double xAxis[3], const double viewUp[3]) {
  const std::array<double, 3> v = TurnAboutZ(xAxis, CameraRollDegrees(viewUp));
  return SideLettersForAxis(v.data());
}

SideLetters DefaultSideLetters(int slice) {
  if (slice == 1) return {L"P", L"A"};
  return {L"L", L"R"};
}

SliceAxes DefaultSliceAxes(int slice) {
  switch (slice) {
    case 1: return {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    case 2: return {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
    default: return {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
  }
}

CrossGridSize ClampCrossGrid(int columns, int rows) {
  CrossGridSize size{columns, rows, false};
  if (columns < 1 || rows < 1) return size;
  if (columns > kMaxCrossSectionWindows) {
    size.columns = kMaxCrossSectionWindows;
    size.rows = 1;
  } else {
    // columns is 1..99 here, so the quotient is at least 1 and rows cannot drop to 0: 12 x 10
    // becomes 12 x 8.
    size.rows = std::min(rows, kMaxCrossSectionWindows / columns);
  }
  size.clamped = size.columns != columns || size.rows != rows;
  return size;
}
