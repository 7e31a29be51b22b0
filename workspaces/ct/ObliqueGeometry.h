#pragma once
// Geometry of the oblique slice tool: the handle's shape and the planes of the second and third
// oblique views that follow the handle. All matrices are reslice axes, row-major 4 x 4; scene
// points of an oblique view map to world by its reslice axes.
#include <vtkSmartPointer.h>

class vtkPolyData;

namespace ctslices {

/// The handle: a filled disc of radius 1 (30 points) at the origin, then (-8, 0, 0), (8, 0, 0),
/// (-100, 0, 0), (100, 0, 0) and the lines (-100, 0, 0)-(-8, 0, 0) and (100, 0, 0)-(8, 0, 0).
/// Its last two points are the outer ends of the handle's line.
vtkSmartPointer<vtkPolyData> MakeObliqueHandleGeometry();

/// The foot of the world origin on the plane through point with that (unit) normal.
void FootOfOrigin(const double point[3], const double normal[3], double foot[3]);

/// What the handle's place and turn give the second and third oblique views.
struct ObliquePlanes {
  double thirdAxes[9] = {};     ///< x = d, y = n, z = d x n (direction cosines by rows)
  double thirdOrigin[3] = {};   ///< m, the handle's centre in world
  double secondOrigin[3] = {};  ///< foot of the world origin on the second plane through m
  double markerCentre[3] = {};  ///< in the second view's scene
  double markerDirection[3] = {};
};

/// The handle is at centre (first view's scene) turned by rotationDegrees about z; lineEnds
/// are the two outer ends of its line before the turn; normal is the tool's clicked normal;
/// first and second the first and second oblique reslice axes (the second's orientation).
ObliquePlanes ComputeObliquePlanes(const double first[16], const double second[16],
                                   const double centre[3], double rotationDegrees,
                                   const double lineEnds[2][3], const double normal[3]);

/// The two halves of the 600-long marker line with its gap of 2 at the centre.
void MarkerLineEnds(const double centre[3], const double direction[3], double ends[4][3]);

}  // namespace ctslices
