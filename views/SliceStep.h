#pragma once
// The arithmetic of a view's slice step (wheel notch or pane scroll bar), free of windows:
// where the crossing point or the panoramic base slice goes, and when a step is refused.
#include <array>
#include <optional>

using Point3 = std::array<double, 3>;

/// How a step was asked for: the wheel, the scroll bar while it moves, or when it stops.
enum class StepHow { Wheel = 0, ScrollTracking = 1, ScrollEnded = 2 };

/// The wheel delta or scroll position as the signed 16-bit value the step takes.
constexpr int StepAmount16(int amount) { return static_cast<short>(amount & 0xFFFF); }

/// Offset of one wheel notch along the view normal: +stepMm for a negative amount, else
/// -stepMm.
constexpr double SliceStepOffset(int amount, double stepMm) {
  return amount < 0 ? stepMm : -stepMm;
}

/// Roll of the 3D camera per notch in degrees: +3 for a negative amount, else -3.
constexpr double RollDegreesPerNotch(int amount) { return amount < 0 ? 3.0 : -3.0; }

/// Intersects the line through point along direction with the box (xmin, xmax, ymin, ymax,
/// zmin, zmax); first and second are the hits in the order of direction. False when the point
/// lies outside the box (1e-6 tolerance), the line misses it or the direction is zero. The one
/// clip of the slice step and the slice scroll bars.
bool ClipLineToBounds(const Point3& point, const Point3& direction, const double bounds[6],
                      Point3& first, Point3& second);

/// True when every coordinate lies within the bounds widened by tolerance and is finite.
bool InsideBounds(const Point3& p, const double bounds[6], double tolerance = 1e-6);

/// A slice view's step: the crossing point, the view normal, the volume bounds, the pane's
/// scroll range and position.
struct SliceStepRequest {
  Point3 crossPoint{0, 0, 0};
  Point3 normal{0, 0, 1};
  double bounds[6] = {0, 0, 0, 0, 0, 0};
  int amount = 0;  ///< wheel delta or scroll position (already signed 16-bit)
  StepHow how = StepHow::Wheel;
  double stepMm = 0;  ///< SLICE_STEP_VALUE
  int scrollMin = 0;
  int scrollMax = 0;
};

/// The new crossing point, or nothing when the step is refused: a wheel amount of 0, a
/// scroll range of no length, a scroll step whose cross lies outside the bounds, a point not
/// finite or outside the bounds by more than 1e-6 mm.
/// The wheel moves by one step along the normal; the scroll bar places the point at its
/// fraction of the volume's extent along the normal (position = minimum: the first end).
std::optional<Point3> ComputeSliceStep(const SliceStepRequest& request);

/// The panoramic base slice's step. The handle centre's new y: the wheel moves it by -offset;
/// the scroll bar puts it at scrollMin + the larger y bound of the volume prop - position.
double PanHandleCentreY(double centreY, int amount, StepHow how, double stepMm, int scrollMin,
                        double propYBound0, double propYBound1);

/// The new reslice origin of the base slice. The wheel moves the current origin by -offset
/// along the curve direction d; the scroll bar moves the curve's drawing origin A along d
/// until its coordinate along d is handleY.
Point3 PanResliceOrigin(const Point3& currentOrigin, const Point3& drawingOrigin,
                        const Point3& direction, int amount, StepHow how, double stepMm,
                        double handleY);
