#pragma once
// Geometry of the CT page's three slice views that needs no window: the view frame F(V) between
// a view's own coordinates and the world, the turn of the other views' axes, the slice-plane
// outlines of the 3D view, the grey value under the mouse, the 2D camera scale, the scroll bar
// state and the fixed tables of the cross marker callback.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <vtkSmartPointer.h>

#include "platform/core/WinTypes.h"
#include "workspaces/ct/CtPageGeometry.h"

class vtkImageData;
class vtkImageReslice;
class vtkMatrix4x4;
class vtkPlaneCollection;
class vtkPoints;
class vtkPolyData;
class vtkTransform;

namespace ctslices {

/// Slice index 0 axial, 1 sagittal, 2 coronal.
constexpr int kAxial = 0;
constexpr int kSagittal = 1;
constexpr int kCoronal = 2;
constexpr int kViewIdAxial = 3048;
constexpr int kViewIdSagittal = 3049;
constexpr int kViewIdCoronal = 3050;

/// 0..2 for the three slice ViewIds, -1 otherwise.
int SliceOfViewId(WPARAM viewId);
int ViewIdOfSlice(int slice);

/// Direction cosines of one slice view's reslice (the page's SliceAxes).
using PlaneAxes = ::SliceAxes;

/// CrossPoint and ViewAxes together: the state the three slice views show.
struct SliceState {
  std::array<PlaneAxes, 3> axes;
  double cross[3] = {0, 0, 0};
};

/// DefaultSliceAxes of the three views and CrossPoint (0, 0, 0).
SliceState DefaultSliceState();

/// The reslice axes matrix a view's reslice gets: columns x, y, normal, origin cross.
void ResliceAxesMatrix(const PlaneAxes& axes, const double cross[3], double matrix[16]);
/// True when two reslice axes matrices (row-major 4 x 4) give one view the same picture plane:
/// the same direction cosines and the same offset along the normal (the origin may move within
/// the plane). An overlay cut with one is right for the other.
bool SameSlicePlane(const double a[16], const double b[16]);

/// F(V) for a view whose reslice holds resliceAxes (row-major 4 x 4): translate to the foot of
/// the world origin on the plane through cross with that normal, then the reslice's orientation
/// angles (z, x, y).
vtkSmartPointer<vtkTransform> ViewFrame(const double resliceAxes[16], const double cross[3],
                                        const double normal[3]);
/// A point in the view's own coordinates to world, and back.
void DisplayToWorld(vtkTransform* frame, const double p[3], double world[3]);
void WorldToDisplay(vtkTransform* frame, const double world[3], double p[3]);

/// O1, O2 of the cross callback: the order of refreshes, thread posts and implant sections.
std::array<int, 2> OtherSlices(int slice);
/// The two other views whose slab images the start and end of a drag touch, in that order.
std::array<int, 2> SlabSlices(int slice);

/// The other two views' axes turned by angleDegrees about the normal of `slice` (rotated and
/// normalised); the view's own axes stay.
void RotateOtherViews(SliceState& state, int slice, double angleDegrees);

/// Clip planes that UM_3D_CLIP_UPDATE adds: lParam -1 the two other views' planes, lParam 2
/// the view's own plane, nothing for any other ViewId or lParam.
std::vector<int> ClipPlaneSlices(WPARAM viewId, LPARAM lParam);
/// The clipping planes of UM_3D_CLIP_UPDATE: one plane through CrossPoint per slice of
/// ClipPlaneSlices, with that view's normal (an empty collection unclips).
vtkSmartPointer<vtkPlaneCollection> ClipPlanes(const SliceState& state, WPARAM viewId,
                                               LPARAM lParam);

/// The slices whose cameras follow a zoom of viewId (none for other ViewIds).
std::vector<int> ZoomSyncSlices(WPARAM viewId);

/// Reorders the points in place by ascending angle about their mean in the plane of kind
/// (0: x, y; 1: y, z; 2: x, z). The angles are single precision and the exchange sort keeps
/// ties in the order it leaves them.
void SortOutlinePoints(vtkPoints* points, int kind);

/// The outline of one plane from its cut points: the points sorted for kind and one closed loop
/// of line cells (i, i + 1) and (count - 1, 0). False (outline untouched) without points.
bool OutlineFromPoints(vtkPoints* cut, int kind, vtkPolyData* outline);

/// Cuts the bounding box of the volume with the plane (origin, normal), sorts the cut points
/// for kind and writes them with one closed loop of line cells into outline. False (outline
/// untouched) when the plane misses the box.
bool CutOutline(vtkImageData* volume, const double origin[3], const double normal[3], int kind,
                vtkPolyData* outline);

/// The three outlines in turn (axial, sagittal, coronal); with no origin the volume's centre.
/// Stops at the first plane that misses the box: the later outlines keep what they had.
void UpdateSlicePlaneOutlines(vtkImageData* volume, const double* origin, const double normals[9],
                              const std::array<vtkPolyData*, 3>& outlines);

/// Value returned for a point that is not strictly inside the volume's extent.
constexpr double kNoValue = -10000;
/// Scalar component 0 at the structured coordinates of world, kNoValue on the border or outside.
double VolumeValueAt(vtkImageData* volume, const double world[3]);
/// Scalar component 0 of a panoramic image (origin 0) under a point of its centred display,
/// kNoValue on the border or outside.
double PanoramaValueAt(vtkImageData* image, const double p[3]);
/// Strictly inside the x and y display bounds of an image actor.
bool InsideDisplayBounds(const double bounds[6], const double p[3]);
/// The hover text: "N" outside or without a value, else the truncated value.
std::wstring HoverText(bool inside, double value);

/// The parallel scale of the 2D views: half the largest extent of the bounds, divided by the
/// CT factor for DataKind 0.
double CameraScale2D(const double bounds[6], int dataKind, double ctScaleFactor);

/// Scroll bar of a slice pane: range 0 .. maximum, position.
struct ScrollBarState {
  int maximum = 0;
  int position = 0;
};
/// From the line through cross along the view's normal, clipped to the bounds; none when the
/// cross lies outside the box.
std::optional<ScrollBarState> SliceScrollBar(const double cross[3], const double normal[3],
                                             const double bounds[6]);

/// ResetViewsAtLevel: default axes, CrossPoint (0, 0, z).
SliceState SliceStateAtLevel(double z);

/// Window/level of UM_WINDOW_LEVEL: the width is an unsigned 64-bit number, the centre signed.
double WindowFromParam(WPARAM wParam);
double LevelFromParam(LPARAM lParam);
/// The width a lookup table gets: at least 0.00001.
double TableWindow(double width);

/// The reslice of a 2D view: one cubic-interpolated slice, air (-1024) outside the volume.
vtkSmartPointer<vtkImageReslice> NewViewReslice();

}  // namespace ctslices
