#pragma once
// Where the value label of a burnt measurement goes on a film image. Pixel columns and rows
// count from the top left of the image. Headless.

struct OverlayLabelPoint {
  int x = 0;
  int y = 0;
};

/// Beside the middle of a distance line from (cA, rA) to (cB, rB): 3 right and 3 below for a
/// vertical line or one flatter than 45 degrees, 5 right and 5 above otherwise.
OverlayLabelPoint DistanceLabelPoint(int cA, int rA, int cB, int rB);

/// A text note's label from its anchor pixel: lifted 20 rows, each raised to 0 when negative
/// and limited to the image's size (maxX, maxY).
OverlayLabelPoint NoteLabelPoint(int column, int row, double maxX, double maxY);

/// Moves a label at (x, y) of a grid cell with the columns [left, right) and rows [top,
/// bottom) of the composite image back inside that cell.
OverlayLabelPoint KeepLabelInCell(int x, int y, int left, int right, int top, int bottom);
