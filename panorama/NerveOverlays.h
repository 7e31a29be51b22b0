#pragma once
// Where the nerve canals show in the 2D views: the point handles near a view's plane, the cut of
// a tube with a slice plane, the trace of a tube on the panoramic image and the frames of the
// slice and cross-section views. World millimetres; a view's own coordinates are those its image
// is shown in. Pure computation: the manager and the reslice workers share it.
#include <vector>

#include <vtkSmartPointer.h>

#include "basics/ViewToolIds.h"

class OverlayViewSource;
class PanCurveModel;
class vtkAppendPolyData;
class vtkCutter;
class vtkPoints;
class vtkPolyData;
class vtkStripper;

/// Nerve points closer than this to a view's plane get a handle (mm).
constexpr double kNerveHandleReach = 0.8;
/// The index that stands for the nerve being drawn.
constexpr int kDrawingNerve = -1;

/// The nerve whose handles a view shows: the one being drawn while the nerve tool is active or
/// when index is -1, else index.
int NerveForHandles(int index, int currentTool);

/// A handle to make: the nerve point it belongs to, the cross-section cell (-1 elsewhere) and
/// its position in that view's own coordinates.
struct NerveHandleSpot {
  int point = 0;
  int cell = -1;
  double position[3] = {0, 0, 0};
};

/// view := the slice view's frame (row-major): the reslice axes with the translation replaced
/// by the foot of the world origin on the plane. Its inverse maps world to view coordinates.
void SliceViewFrame(const double resliceAxes[16], double view[16]);

/// The cross-section frame of segment k (clamped to the curve): x = n x t, y = n, z = t, origin
/// the segment's midpoint moved into the plane through the world origin normal to n. False
/// for a curve of fewer than 2 points and for a segment that gives no frame (no length, or
/// along n): that cell shows no cut.
bool CrossSectionFrame(vtkPoints* curve, int k, const double n[3], double frame[16]);

/// Handles for the points below kNerveHandleReach from the plane of resliceAxes.
std::vector<NerveHandleSpot> HandleSpotsOnSlice(vtkPoints* points, const double resliceAxes[16]);

/// Handles on the panoramic image: each point at the column of the segment of the world curve
/// (normal to segment x n) nearest to it, when within kNerveHandleReach. None for a curve of
/// fewer than 2 points.
std::vector<NerveHandleSpot> HandleSpotsOnPan(vtkPoints* points, vtkPoints* curve,
                                              const double n[3]);

/// Handles in the cross-section cells 0..count-1 showing sections spacing x (first + cell):
/// each point in the last cell whose plane lies within kNerveHandleReach.
std::vector<NerveHandleSpot> HandleSpotsOnCrossSections(vtkPoints* points, vtkPoints* curve,
                                                        const double n[3], int spacing, int first,
                                                        int count);

/// The tube of a nerve through its points (world mm): capped, 8 sides.
vtkSmartPointer<vtkPolyData> NerveTube(vtkPoints* centreline, double diameter);

/// False when every corner of the box lies strictly on one side of the plane: the plane cuts
/// nothing inside it. (Whoever shares a polydata between threads computes its bounds first.)
bool PlaneMeetsBounds(const double bounds[6], const double origin[3], const double normal[3]);

/// A copy of the cut of tube with the plane through origin normal to normal; null when the cut
/// has no points.
vtkSmartPointer<vtkPolyData> CutTube(vtkCutter* cutter, vtkPolyData* tube, const double origin[3],
                                     const double normal[3]);

/// The part of cut (world) that lies inside the rectangle (xmin, xmax, ymin, ymax) of the
/// plane of frame (plane to world, row-major); null when none of it does.
vtkSmartPointer<vtkPolyData> ClipToFrameRect(vtkPolyData* cut, const double frame[16],
                                             const double rect[4]);

/// The trace of tube on the panoramic image of curve (chunks of 4 points cut across the curve,
/// each piece moved to its column); null when nothing was cut.
vtkSmartPointer<vtkPolyData> ProjectTubeOnPan(vtkPolyData* tube, vtkPoints* curve,
                                              const double n[3], vtkCutter* cutter,
                                              vtkStripper* stripper);

/// out := the affine row-major matrix m applied to in (may be the same).
void ApplyMatrix(const double m[16], const double in[3], double out[3]);
/// Every point of polyData := m applied to it.
void TransformPolyDataPoints(vtkPolyData* polyData, const double m[16]);
/// The row-major frame with axes x, y, z as columns and the origin.
void FrameFromAxes(const double x[3], const double y[3], const double z[3], const double origin[3],
                   double frame[16]);
/// A copy of what the filter appends; null when nothing was added (pieces 0).
vtkSmartPointer<vtkPolyData> AppendedCopy(vtkAppendPolyData* append, int pieces);
/// The current panoramic curve of the views; null without one.
PanCurveModel* CurrentPanCurve(OverlayViewSource* views);
