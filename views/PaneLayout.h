#pragma once
// The geometry of a view pane, free of windows: which tool buttons and whether the scroll
// bar a pane kind shows, where they go, the scroll bar's step rules and the grid of
// cross-section cells.
#include <array>
#include <vector>

constexpr int kPaneButtonCount = 13;
constexpr int kPaneFirstButtonId = 5120;  ///< button i has control id 5120 + i
constexpr int kPaneScrollBarId = 5133;
constexpr int kPaneButtonWidth = 16;
constexpr int kPaneButtonHeight = 18;
constexpr int kPaneScrollBarWidth = 16;

/// Button indexes (control id 5120 + index).
enum PaneButton {
  kPaneBtnMaximize = 0,
  kPaneBtnLayout = 1,
  kPaneBtnList = 2,
  kPaneBtnThickness = 3,
  kPaneBtnSnapshot = 4,
  kPaneBtnSurfaceModel = 5,
  kPaneBtnQuick = 6,
  kPaneBtnPostProcessing = 7,
  kPaneBtnShare = 8,
  kPaneBtnPseudoColor = 9,
  kPaneBtnLens = 10,
  kPaneBtnJawProperty = 11,
  kPaneBtnContrast = 12,
};

struct PaneRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const PaneRect&) const = default;
};

/// Which buttons a kind shows (the share button only with the share flag and a shown
/// snapshot button) and whether the scroll bar shows. Kinds outside 0..11 show nothing.
struct PaneControls {
  std::array<bool, kPaneButtonCount> buttons{};
  bool scrollBar = false;
};
PaneControls PaneKindControls(int kind, bool share);

/// Places of the shown controls in a client area clientWidth x clientHeight: each shown
/// button 16 x 18 at x = width - 18, one under the other from y = 0 (hidden ones take no
/// place); the scroll bar 16 wide from below the last button to the bottom.
struct PaneControlLayout {
  PaneControls shown;
  std::array<PaneRect, kPaneButtonCount> buttons{};
  PaneRect scrollBar;
};
PaneControlLayout LayOutPaneControls(int kind, bool share, int clientWidth, int clientHeight);

/// The scroll bar requests a pane answers (the Windows SB_ codes).
enum PaneScrollCode {
  SB_LINEUP = 0,
  SB_LINEDOWN = 1,
  SB_PAGEUP = 2,
  SB_PAGEDOWN = 3,
  SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5,
  SB_TOP = 6,
  SB_BOTTOM = 7,
  SB_ENDSCROLL = 8,
};

/// The position after a scroll request: a line or page down stops at max - 1, up at min;
/// the thumb track takes the thumb position; other codes keep the position.
int PaneScrollPosition(int code, int position, int min, int max, int page, int thumbPosition);

/// The cells of a columns x rows grid in a client rectangle less the button column, in
/// row order (id j x columns + k); single-precision cell sizes as the pane has always used.
/// Empty when the rectangle or a count is empty.
std::vector<PaneRect> GridCellRects(const PaneRect& client, int columns, int rows);
