#pragma once
// Geometry rules of the CT page that need no window: the side letters of a slice view, the
// default axes of the three slice views and the size of the cross-section grid.
#include <array>
#include <string>

/// The letters at the right and the left edge of a slice view.
struct SideLetters {
  std::wstring right;
  std::wstring left;
  bool operator==(const SideLetters&) const = default;
};

/// The letters for a view whose screen x axis points along v (world). The largest absolute
/// component wins with strict comparisons, x first; a tie between x and y goes to y (to z when
/// |z| is at least as large), a tie between y and z goes to z.
SideLetters SideLettersForAxis(const double v[3]);

/// The roll of a camera from its view-up vector, degrees: atan2(up.y, up.x) - 90, so 0 for
/// an upright camera and -90 for view-up (1, 0, 0).
double CameraRollDegrees(const double viewUp[3]);

/// x axis turned by angle degrees about the world z axis.
std::array<double, 3> TurnAboutZ(const double xAxis[3], double angleDegrees);

/// The letters of a slice view whose reslice x axis is xAxis, seen through a camera with that
/// view-up vector: the x axis is turned by the camera's roll first.
SideLetters SideLettersForView(const double xAxis[3], const double viewUp[3]);

/// Side letters a slice view shows before any turn: axial and coronal right "L", left "R";
/// sagittal right "P", left "A". slice: 0 axial, 1 sagittal, 2 coronal.
SideLetters DefaultSideLetters(int slice);

/// Direction cosines of one slice view's reslice.
struct SliceAxes {
  double x[3];
  double y[3];
  double normal[3];
};
/// The default axes of slice 0 axial, 1 sagittal, 2 coronal.
SliceAxes DefaultSliceAxes(int slice);

/// The page keeps at most this many cross-section windows.
constexpr int kMaxCrossSectionWindows = 99;

struct CrossGridSize {
  int columns = 0;
  int rows = 0;
  bool clamped = false;  ///< the asked size had more cells than the page keeps
};
/// The grid size the page builds for columns x rows: rows are cut first, then columns, until
/// the cells fit into kMaxCrossSectionWindows. Counts below 1 are passed on unchanged (the
/// page then builds no grid).
CrossGridSize ClampCrossGrid(int columns, int rows);
