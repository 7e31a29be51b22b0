/*
 * Computes pane geometry from plain numbers, without touching a window. The kind table says which
 * controls a pane has; PaneKindControls reads it and LayOutPaneControls stacks the result in a
 * column. Scroll steps and the cell grid are computed independently of that table.
 */
#include "views/PaneLayout.h"

#include <algorithm>
#include <initializer_list>

#include "views/ViewIds.h"

namespace {

struct KindRow {
  std::initializer_list<int> buttons;
  bool scrollBar;
};

// The row position is the kind number, so a row inserted in the middle would renumber the kinds
// after it.
const KindRow kKinds[] = {
    {{0}, false},                // 0 oblique-section panes
    {{0, 3, 4}, false},          // 1
    {{0, 3, 4}, true},           // 2
    {{0, 3, 4, 6}, true},        // 3
    {{0, 4, 5}, false},          // 4 3D pane
    {{0, 4}, true},              // 5 pan base slice pane
    {{0, 1, 4}, false},          // 6
    {{0, 1, 4}, true},           // 7 cross-section grid pane
    {{0, 3, 4, 7}, true},        // 8 slice panes
    {{0, 3, 4, 6, 7}, true},     // 9 panoramic view pane
    {{4, 7, 9, 10, 12}, false},  // 10 2D page
    {{0, 4, 11}, false},         // 11 3D pane with CAD jaw models
};

}  // namespace

PaneControls PaneKindControls(int kind, bool share) {
  PaneControls controls;
  if (kind < 0 || kind >= static_cast<int>(std::size(kKinds))) return controls;
  for (int index : kKinds[kind].buttons) controls.buttons[index] = true;
  // This must follow the loop, since it reads the snapshot flag the loop sets.
  controls.buttons[kPaneBtnShare] = share && controls.buttons[kPaneBtnSnapshot];
  controls.scrollBar = kKinds[kind].scrollBar;
  return controls;
}

PaneControlLayout LayOutPaneControls(int kind, bool share, int clientWidth, int clientHeight) {
  PaneControlLayout layout;
  layout.shown = PaneKindControls(kind, share);
  const int x = clientWidth - kPaneButtonColumnWidth;
  int y = 0;
  for (int i = 0; i < kPaneButtonCount; ++i) {
    // Hidden buttons do not advance y: kind 5 has button 0 at y = 0, button 4 at 18 and its scroll
    // bar from 36.
    if (!layout.shown.buttons[i]) continue;
    layout.buttons[i] = {x, y, x + kPaneButtonWidth, y + kPaneButtonHeight};
    y += kPaneButtonHeight;
  }
  if (layout.shown.scrollBar)
    layout.scrollBar = {x, y, x + kPaneScrollBarWidth, std::max(y, clientHeight)};
  return layout;
}

int PaneScrollPosition(int code, int position, int min, int max, int page, int thumbPosition) {
  switch (code) {
    case SB_LINEUP: return std::max(min, position - 1);
    // The last position is max - 1: with max 10, position 9 stays at 9. The thumb position is
    // passed on without clamping.
    case SB_LINEDOWN: return std::min(position + 1, max - 1);
    case SB_PAGEUP: return std::max(min, position - page);
    case SB_PAGEDOWN: return std::min(position + page, max - 1);
    case SB_THUMBTRACK: return thumbPosition;
    default: return position;
  }
}

std::vector<PaneRect> GridCellRects(const PaneRect& client, int columns, int rows) {
  std::vector<PaneRect> cells;
  if (client.Width() <= 0 || client.Height() <= 0 || columns < 1 || rows < 1) return cells;
  const float w = static_cast<float>(client.Width() - kPaneButtonColumnWidth) / columns;
  const float h = static_cast<float>(client.Height()) / rows;
  for (int j = 0; j < rows; ++j) {
    for (int k = 0; k < columns; ++k) {
      PaneRect r;
      r.top = static_cast<int>(j * h);
      // The bottom is built on the truncated top, so all rows are equally high but may lie a pixel
      // apart: height 101 in 3 rows gives 0..33, 33..66 and 67..100. Columns behave the same way.
      r.bottom = static_cast<int>(r.top + h);
      r.left = static_cast<int>(k * w);
      r.right = static_cast<int>(r.left + w);
      cells.push_back(r);
    }
  }
  return cells;
}
