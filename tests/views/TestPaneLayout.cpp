/*
 * Checks the pane layout functions without opening a window: which buttons and scroll bar a pane
 * kind gets, where they are placed, how scroll codes move a position, and how an area splits into
 * grid cells. Most tests run a table of cases through one function and compare exact integers.
 * SCOPED_TRACE names the failing row, since the assertions sit in shared loops.
 */
#include <gtest/gtest.h>

#include <vector>

#include "views/PaneLayout.h"

namespace {

// Turns the button flags into control ids in ascending order, so the expected lists must be
// ascending too. Index 4 gives 5120 + 4 = 5124.
std::vector<int> ShownIds(const PaneControls& c) {
  std::vector<int> ids;
  for (int i = 0; i < kPaneButtonCount; ++i)
    if (c.buttons[i]) ids.push_back(kPaneFirstButtonId + i);
  return ids;
}

}  // namespace

TEST(PaneLayout, KindsAndShare) {
  struct Case {
    int kind;
    bool share;
    std::vector<int> ids;
    bool scrollBar;
  } cases[] = {
      {0, false, {5120}, false},
      {0, true, {5120}, false},  // no snapshot, so no share
      {4, false, {5120, 5124, 5125}, false},
      {4, true, {5120, 5124, 5125, 5128}, false},
      {5, false, {5120, 5124}, true},
      {7, false, {5120, 5121, 5124}, true},
      {8, false, {5120, 5123, 5124, 5127}, true},
      {9, true, {5120, 5123, 5124, 5126, 5127, 5128}, true},
      {10, false, {5124, 5127, 5129, 5130, 5132}, false},
      {10, true, {5124, 5127, 5128, 5129, 5130, 5132}, false},
      {11, false, {5120, 5124, 5131}, false},
      {12, true, {}, false},
      {-1, false, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " share " << c.share);
    const PaneControls controls = PaneKindControls(c.kind, c.share);
    // Comparing whole lists catches an extra button as well as a missing one.
    EXPECT_EQ(ShownIds(controls), c.ids);
    EXPECT_EQ(controls.scrollBar, c.scrollBar);
  }
}

TEST(PaneLayout, PlacesShownButtonsOneUnderTheOther) {
  // Kind 10 with share: snapshot, post-processing, share, pseudo colour, lens, contrast.
  const PaneControlLayout layout = LayOutPaneControls(10, true, 400, 300);
  // Button indices, not ids; hidden buttons leave no gap, so index 7 sits directly under index 4,
  // at y 18.
  const int order[] = {4, 7, 8, 9, 10, 12};
  int y = 0;
  for (int index : order) {
    SCOPED_TRACE(index);
    EXPECT_EQ(layout.buttons[index], (PaneRect{382, y, 398, y + 18}));
    y += 18;
  }
  const PaneControlLayout slice = LayOutPaneControls(8, false, 400, 300);
  // Kind 8 without share shows four buttons, so the bar starts at 4 x 18 = 72 and runs to the
  // pane's bottom.
  EXPECT_EQ(slice.scrollBar, (PaneRect{382, 72, 398, 300}));
  EXPECT_EQ(slice.buttons[kPaneBtnPostProcessing], (PaneRect{382, 54, 398, 72}));
}

TEST(PaneLayout, ScrollSteps) {
  struct Case {
    // Line and page steps stay within min and max - 1: a page down from 98 would reach 100, but
    // gives 99.
    int code, position, min, max, page, thumb, expected;
  } cases[] = {
      {SB_LINEDOWN, 99, 0, 100, 2, 0, 99},  // line down at max - 1 stays
      {SB_LINEDOWN, 50, 0, 100, 2, 0, 51},
      {SB_LINEUP, 0, 0, 100, 2, 0, 0},
      {SB_LINEUP, 10, 0, 100, 2, 0, 9},
      {SB_PAGEUP, 1, 0, 100, 2, 0, 0},  // page up near min stops at min
      {SB_PAGEDOWN, 98, 0, 100, 2, 0, 99},
      {SB_PAGEDOWN, 10, 0, 100, 2, 0, 12},
      {SB_THUMBTRACK, 10, 0, 100, 2, 77, 77},
      {SB_THUMBPOSITION, 10, 0, 100, 2, 77, 10},
      {SB_ENDSCROLL, 10, 0, 100, 2, 77, 10},
      {SB_TOP, 10, 0, 100, 2, 0, 10},
      {SB_LINEUP, -40, -50, 50, 2, 0, -41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " at " << c.position);
    EXPECT_EQ(PaneScrollPosition(c.code, c.position, c.min, c.max, c.page, c.thumb), c.expected);
  }
}

TEST(PaneLayout, Grid) {
  const std::vector<PaneRect> cells = GridCellRects({0, 0, 518, 300}, 5, 1);
  // Stops here on a wrong count, because the loop below indexes the cells.
  ASSERT_EQ(cells.size(), 5u);
  // The columns share the width less 18: (518 - 18) / 5 = 100.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(cells[k], (PaneRect{k * 100, 0, k * 100 + 100, 300}));
  const std::vector<PaneRect> two = GridCellRects({0, 0, 118, 301}, 3, 2);
  ASSERT_EQ(two.size(), 6u);
  // Division drops the remainder: 100 / 3 gives 33 and 301 / 2 gives 150.
  EXPECT_EQ(two[4], (PaneRect{33, 150, 66, 300}));  // row 1, column 1: id 1 x 3 + 1
  EXPECT_TRUE(GridCellRects({0, 0, 518, 300}, 0, 1).empty());
  EXPECT_TRUE(GridCellRects({0, 0, 518, 300}, 3, 0).empty());
  EXPECT_TRUE(GridCellRects({0, 0, 0, 300}, 3, 1).empty());
}
