/*
 * Turns an implant's surface and axis into the line work a 2D view shows, and supplies the frames
 * that carry it into that view's coordinates. A section is made in world coordinates: CutSurface
 * cuts the mesh, then AddProjectedAxisLine appends the axis to the same polydata, so the cut comes
 * first. For a panorama, PanoramaSectionPoint picks a curve point, and PanoramaSectionFrame and
 * PanoramaColumnShift both work from that index. The cutter belongs to the caller and is set anew
 * by each cut.
 */
#include "implant/ImplantSectionGeometry.h"

#include <algorithm>
#include <limits>

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkPointData.h>
#include <vtkCutter.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include "panorama/NerveOverlays.h"
#include "panorama/PanGeometry.h"

namespace {

// The normal must have length 1, as it enters twice: with a normal of length 2 the step taken
// would be 4 times the distance to the plane.
void OntoPlane(const double p[3], const double origin[3], const double normal[3], double out[3]) {
  double d[3];
  vtkMath::Subtract(p, origin, d);
  const double along = vtkMath::Dot(d, normal);
  for (int k = 0; k < 3; ++k) out[k] = p[k] - along * normal[k];
}

}  // namespace

void AddProjectedAxisLine(vtkPolyData* polyData, const double origin[3], const double normal[3],
                          const double center[3], const double axisZ[3], double h) {
  if (!polyData) return;
  double ends[2][3];
  for (int k = 0; k < 3; ++k) {
    ends[0][k] = center[k] + h * axisZ[k];
    ends[1][k] = center[k] - h * axisZ[k];
  }
  vtkPoints* points = polyData->GetPoints();
  if (!points) {
    vtkNew<vtkPoints> fresh;
    polyData->SetPoints(fresh);
    // The polydata holds its own reference by now, so the raw pointer stays good after fresh goes
    // out of scope.
    points = fresh;
  }
  vtkIdType ids[2];
  for (int e = 0; e < 2; ++e) {
    double p[3];
    OntoPlane(ends[e], origin, normal, p);
    ids[e] = points->InsertNextPoint(p);
  }
  vtkCellArray* lines = polyData->GetLines();
  // A line array without cells is replaced, not filled: vtkPolyData can hand out a shared empty
  // array when it has no lines, and a cell put in there would not belong to this polydata.
  if (!lines || lines->GetNumberOfCells() == 0) {
    vtkNew<vtkCellArray> fresh;
    fresh->InsertNextCell(2, ids);
    polyData->SetLines(fresh);
  } else {
    lines->InsertNextCell(2, ids);
    lines->Modified();
  }
  points->Modified();
  polyData->Modified();
}

vtkSmartPointer<vtkPolyData> CutSurface(vtkCutter* cutter, vtkPolyData* surface,
                                        const double origin[3], const double normal[3]) {
  if (!cutter || !surface || surface->GetNumberOfPoints() == 0) return nullptr;
  if (!PlaneMeetsBounds(surface->GetBounds(), origin, normal)) return nullptr;
  vtkNew<vtkPlane> plane;
  plane->SetOrigin(origin[0], origin[1], origin[2]);
  plane->SetNormal(normal[0], normal[1], normal[2]);
  cutter->SetCutFunction(plane);
  cutter->SetInputData(surface);
  cutter->Update();
  if (cutter->GetOutput()->GetNumberOfPoints() < 2) return nullptr;
  // Only the outline is kept: point and cell data would not follow the axis line's points.
  auto section = vtkSmartPointer<vtkPolyData>::New();
  // The next Update of the same cutter overwrites its output, and callers add to and transform the
  // section, so it needs data of its own.
  section->DeepCopy(cutter->GetOutput());
  section->GetPointData()->Initialize();
  section->GetCellData()->Initialize();
  // The model's axis line is cut into a vertex: the outline is lines only (the axis line is
  // added projected), and a one-point cell among them breaks the handle's picker.
  if (section->GetNumberOfVerts() > 0) section->SetVerts(vtkSmartPointer<vtkCellArray>::New());
  return section;
}

void InvertFrame(const double frame[16], double inverse[16]) {
  vtkMatrix4x4::Invert(frame, inverse);
}

int PanoramaSectionPoint(vtkPoints* curve, const double b[6], const double n[3]) {
  const vtkIdType count = curve ? curve->GetNumberOfPoints() : 0;
  if (count < 3) return -1;
  const double c[3] = {(b[0] + b[1]) / 2, (b[2] + b[3]) / 2, (b[4] + b[5]) / 2};
  double q0[3], d[3];
  curve->GetPoint(0, q0);
  // One shift, taken from point 0, serves the whole curve, which presumes that its points lie at
  // one height along n.
  OntoPlane(q0, c, n, d);
  vtkMath::Subtract(d, q0, d);  // the shift that brings the curve to the implant's height
  int best = -1;
  double bestDistance = std::numeric_limits<double>::max();
  for (vtkIdType j = 1; j + 1 < count; ++j) {
    double q[3];
    curve->GetPoint(j, q);
    vtkMath::Add(q, d, q);
    const bool inside =
        q[0] > b[0] && q[0] < b[1] && q[1] > b[2] && q[1] < b[3] && q[2] > b[4] && q[2] < b[5];
    if (!inside) continue;
    const double distance = vtkMath::Distance2BetweenPoints(q, c);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(j);
    }
  }
  return best;
}

void PanoramaSectionFrame(vtkPoints* curve, int j, const double n[3], double frame[16]) {
  double a[3], b[3], m[3], t[3], z[3], origin[3];
  curve->GetPoint(j - 1, a);
  curve->GetPoint(j + 1, b);
  for (int k = 0; k < 3; ++k) m[k] = (a[k] + b[k]) / 2;
  vtkMath::Subtract(b, a, t);
  if (vtkMath::Norm(t) > 0) vtkMath::Normalize(t);
  vtkMath::Cross(t, n, z);
  const double along = vtkMath::Dot(m, n);
  // With the whole part along n taken off, a point's y in this frame equals its world height along
  // n, whatever the height of the curve.
  for (int k = 0; k < 3; ++k) origin[k] = m[k] - along * n[k];
  FrameFromAxes(t, n, z, origin, frame);
}

double PanoramaColumnShift(vtkPoints* curve, int j) {
  const vtkIdType count = curve->GetNumberOfPoints();
  // With 101 points and j = 40 this is 50 - 40 + 1 = 11 columns; with 100 points and j = 60 it is
  // -10, a shift the other way.
  const vtkIdType columns = count / 2 - j + (count % 2 == 1 ? 1 : 0);
  return MeanSegmentLength(curve) * static_cast<double>(columns);
}
