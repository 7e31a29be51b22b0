// Side letters of the slice views, their default axes and the size of the cross-section grid.
#include <gtest/gtest.h>

#include "workspaces/ct/CtPageGeometry.h"

namespace {

// Joins both letter groups into one string, right side first, so a table row needs a single
// comparison and a failure prints both sides.
std::string Text(const SideLetters& s) {
  return std::string(s.right.begin(), s.right.end()) + "/" +
         std::string(s.left.begin(), s.left.end());
}

}  // namespace

// The component with the largest magnitude picks the letter pair and its sign picks the order. On
// a tie z wins over y and y over x: for (0.5, -0.5, 0.2) the y rule applies, and the negative sign
// gives A/P.
TEST(SideLetters, LargestComponentWithItsTies) {
  struct {
    double v[3];
    const char* letters;  // right/left
  } cases[] = {
      {{1, 0, 0}, "L/R"},
      {{-1, 0, 0}, "R/L"},
      {{0, 1, 0}, "P/A"},
      {{0, -1, 0}, "A/P"},
      {{0, 0, 1}, "H/F"},
      {{0, 0, -1}, "F/H"},
      {{0.9, 0.3, -0.2}, "L/R"},
      // |x| = |y|: the y rule.
      {{1, 1, 0}, "P/A"},
      {{-1, -1, 0}, "A/P"},
      {{0.5, -0.5, 0.2}, "A/P"},
      // |x| = |y| = |z| and |x| = |z| > |y|: the z rule.
      {{1, 1, 1}, "H/F"},
      {{1, 0, -1}, "F/H"},
      {{0.7, 0.1, 0.7}, "H/F"},
      // |y| = |z| > |x|: the z rule.
      {{0, 1, 1}, "H/F"},
      {{0.1, -0.6, -0.6}, "F/H"},
      // |x| > |y| but |z| larger still.
      {{0.5, 0.2, -0.8}, "F/H"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Text(SideLettersForAxis(c.v)), c.letters)
        << c.v[0] << ", " << c.v[1] << ", " << c.v[2];
}

TEST(SideLetters, CameraRollTurnsTheAxisFirst) {
  const double upright[3] = {0, 1, 0};
  const double rolled[3] = {1, 0, 0};
  const double upsideDown[3] = {0, -1, 0};
  EXPECT_NEAR(CameraRollDegrees(upright), 0, 1e-12);
  // A view-up along +x counts as a roll of -90 degrees, the same angle that is passed to
  // TurnAboutZ below.
  EXPECT_NEAR(CameraRollDegrees(rolled), -90, 1e-12);
  const SliceAxes axial = DefaultSliceAxes(0);
  EXPECT_EQ(Text(SideLettersForView(axial.x, upright)), "L/R");
  // Rolled by 90 degrees: (1, 0, 0) turns to (0, -1, 0), the y rule.
  EXPECT_EQ(Text(SideLettersForView(axial.x, rolled)), "A/P");
  // Upside down is half a turn: (1, 0, 0) becomes (-1, 0, 0), so the letters swap sides.
  EXPECT_EQ(Text(SideLettersForView(axial.x, upsideDown)), "R/L");
  const std::array<double, 3> turned = TurnAboutZ(axial.x, -90);
  EXPECT_NEAR(turned[0], 0, 1e-12);
  EXPECT_NEAR(turned[1], -1, 1e-12);
  // Compared exactly, because a turn about z leaves the z component untouched, while x and y carry
  // rounding from the sine and cosine.
  EXPECT_EQ(turned[2], 0);
}

TEST(SideLetters, DefaultsMatchTheDefaultAxesOfAnUprightView) {
  const double upright[3] = {0, 1, 0};
  const char* expected[3] = {"L/R", "P/A", "L/R"};
  for (int slice = 0; slice < 3; ++slice) {
    EXPECT_EQ(Text(DefaultSideLetters(slice)), expected[slice]) << slice;
    // Ties two sources together: the fixed default letters must equal those computed from the
    // default x axis, so changing one without the other fails here.
    EXPECT_EQ(SideLettersForView(DefaultSliceAxes(slice).x, upright), DefaultSideLetters(slice))
        << slice;
  }
}

TEST(SliceAxes, DefaultsAreRightHandedPerView) {
  // Each row holds x, y and normal, three numbers apiece.
  const double expected[3][9] = {
      {1, 0, 0, 0, -1, 0, 0, 0, -1}, {0, 1, 0, 0, 0, 1, 1, 0, 0}, {1, 0, 0, 0, 0, 1, 0, -1, 0}};
  for (int slice = 0; slice < 3; ++slice) {
    const SliceAxes a = DefaultSliceAxes(slice);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(a.x[i], expected[slice][i]);
      EXPECT_EQ(a.y[i], expected[slice][3 + i]);
      EXPECT_EQ(a.normal[i], expected[slice][6 + i]);
    }
    // x cross y is the normal.
    const double n[3] = {a.x[1] * a.y[2] - a.x[2] * a.y[1], a.x[2] * a.y[0] - a.x[0] * a.y[2],
                         a.x[0] * a.y[1] - a.x[1] * a.y[0]};
    // Exact comparison works because the components are only 0, 1 or -1. For slice 0, (1, 0, 0) x
    // (0, -1, 0) = (0, 0, -1).
    for (int i = 0; i < 3; ++i) EXPECT_EQ(n[i], a.normal[i]) << slice;
  }
}

// Rows drop to 99 / columns, rounded down: 33 x 4 = 132 becomes 33 x 3. Columns are cut only when
// they alone exceed 99, as in 200 x 3, which becomes 99 x 1. Zero or negative sizes come back
// unchanged and are not reported as clamped, so callers must handle them.
TEST(CrossGrid, AtMost99CellsRowsCutFirst) {
  struct {
    int columns, rows;
    int outColumns, outRows;
    bool clamped;
  } cases[] = {
      {5, 1, 5, 1, false},   {10, 9, 10, 9, false}, {10, 10, 10, 9, true}, {33, 4, 33, 3, true},
      {99, 1, 99, 1, false}, {100, 1, 99, 1, true}, {1, 200, 1, 99, true}, {200, 3, 99, 1, true},
      {50, 2, 50, 1, true},  {0, 5, 0, 5, false},   {5, 0, 5, 0, false},   {-1, 3, -1, 3, false},
  };
  for (const auto& c : cases) {
    const CrossGridSize size = ClampCrossGrid(c.columns, c.rows);
    EXPECT_EQ(size.columns, c.outColumns) << c.columns << " x " << c.rows;
    EXPECT_EQ(size.rows, c.outRows) << c.columns << " x " << c.rows;
    EXPECT_EQ(size.clamped, c.clamped) << c.columns << " x " << c.rows;
    if (size.columns > 0 && size.rows > 0)
      EXPECT_LE(size.columns * size.rows, kMaxCrossSectionWindows);
  }
}
