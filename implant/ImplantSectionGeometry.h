#pragma once
// Where a planted implant shows in a 2D view: its outline where the view's plane cuts its
// surface, with its axis line projected onto that plane, in the view's own coordinates. Pure
// computation, shared by the UI thread and the reslice workers (each with its own cutter).
#include <vtkSmartPointer.h>

class vtkCutter;
class vtkPoints;
class vtkPolyData;

/// Adds the segment Center +- h AxisZ, projected onto the plane (origin, normal), to the
/// polydata's points and lines (a new line array when it has none).
void AddProjectedAxisLine(vtkPolyData* polyData, const double origin[3], const double normal[3],
                          const double center[3], const double axisZ[3], double h);

/// A copy of the cut of surface with the plane; null when the cut has fewer than 2 points.
vtkSmartPointer<vtkPolyData> CutSurface(vtkCutter* cutter, vtkPolyData* surface,
                                        const double origin[3], const double normal[3]);

/// The inverse of a row-major affine matrix.
void InvertFrame(const double frame[16], double inverse[16]);

/// The point j (1 .. n-2) of the curve, moved to the height of the centre of bounds along n,
/// that lies strictly inside the bounds and nearest to their centre (the lower j on ties);
/// -1 for none or fewer than 3 points.
int PanoramaSectionPoint(vtkPoints* curve, const double bounds[6], const double n[3]);

/// The panoramic frame at curve point j (1 .. n-2): x = t (from point j-1 to j+1), y = n,
/// z = t x n, origin the midpoint of j-1 and j+1 moved into the plane through the world origin
/// normal to n. The cut plane's normal is z.
void PanoramaSectionFrame(vtkPoints* curve, int j, const double n[3], double frame[16]);

/// The x shift of a panoramic section at point j: m (n div 2 - j, plus 1 for odd n).
double PanoramaColumnShift(vtkPoints* curve, int j);
