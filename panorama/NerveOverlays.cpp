/*
 * Turns nerve centrelines and tubes into what the 2D views draw: handle positions, plane cuts and
 * a trace unrolled along the panoramic curve. Each view is described by a row-major frame whose
 * columns are its two axes, its normal and its origin; the inverse takes world points into the
 * view. Handle functions pick the points close enough to a view's plane and map them through that
 * inverse. Tubes are cut in world coordinates, then clipped or unrolled. The cutter and stripper
 * are passed in and reused, so their output is deep-copied before the next run.
 */
#include "panorama/NerveOverlays.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <vtkAppendPolyData.h>
#include <vtkBox.h>
#include <vtkCellArray.h>
#include <vtkClipPolyData.h>
#include <vtkCutter.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkStripper.h>
#include <vtkTransform.h>
#include <vtkTriangleFilter.h>
#include <vtkTubeFilter.h>

#include "basics/ViewToolIds.h"
#include "panorama/PanCurveModel.h"
#include "panorama/PanGeometry.h"
#include "panorama/PanViewPorts.h"

namespace {

/// The point moved along n into the plane through the world origin normal to n.
void IntoOriginPlane(const double p[3], const double n[3], double out[3]) {
  // This holds for a unit n only. With n = (0, 0, 1), the point (3, 4, 7) goes to (3, 4, 0).
  const double along = vtkMath::Dot(p, n);
  for (int k = 0; k < 3; ++k) out[k] = p[k] - along * n[k];
}

/// p moved into the plane through origin normal to normal.
void OntoPlane(const double p[3], const double origin[3], const double normal[3], double out[3]) {
  double d[3];
  vtkMath::Subtract(p, origin, d);
  const double along = vtkMath::Dot(d, normal);
  for (int k = 0; k < 3; ++k) out[k] = p[k] - along * normal[k];
}

/// Unit vector from a to b; false (and t untouched) when they coincide.
bool UnitFromTo(const double a[3], const double b[3], double t[3]) {
  double d[3];
  vtkMath::Subtract(b, a, d);
  const double length = vtkMath::Norm(d);
  // Written as a negation so that a NaN length is refused as well as zero.
  if (!(length > 0)) return false;
  for (int k = 0; k < 3; ++k) t[k] = d[k] / length;
  return true;
}

}  // namespace

// While the point tool is active, under either sign of its value, the handles are those of the
// nerve being drawn, whichever index was asked for.
int NerveForHandles(int index, int currentTool) {
  return std::abs(currentTool) == kToolNervePoint || index == kDrawingNerve ? kDrawingNerve
                                                                              : index;
}

void ApplyMatrix(const double m[16], const double in[3], double out[3]) {
  // The result is built in a local array so that in and out may be the same, as they are in
  // TransformPolyDataPoints. The bottom row is ignored, so the matrix must be affine.
  double r[3];
  for (int k = 0; k < 3; ++k)
    r[k] = m[4 * k] * in[0] + m[4 * k + 1] * in[1] + m[4 * k + 2] * in[2] + m[4 * k + 3];
  std::copy(r, r + 3, out);
}

// The axes become columns, so the frame takes view coordinates to the world: (1, 0, 0) lands at
// origin + x.
void FrameFromAxes(const double x[3], const double y[3], const double z[3], const double origin[3],
                   double frame[16]) {
  for (int r = 0; r < 3; ++r) {
    frame[4 * r + 0] = x[r];
    frame[4 * r + 1] = y[r];
    frame[4 * r + 2] = z[r];
    frame[4 * r + 3] = origin[r];
  }
  frame[12] = frame[13] = frame[14] = 0;
  frame[15] = 1;
}

// Moves the points in place and leaves the cells as they are, so the caller must own the data.
// Normals, if present, are not turned.
void TransformPolyDataPoints(vtkPolyData* polyData, const double m[16]) {
  vtkPoints* points = polyData ? polyData->GetPoints() : nullptr;
  if (!points) return;
  for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
    double p[3];
    points->GetPoint(i, p);
    ApplyMatrix(m, p, p);
    points->SetPoint(i, p);
  }
  points->Modified();
}

vtkSmartPointer<vtkPolyData> AppendedCopy(vtkAppendPolyData* append, int pieces) {
  // Without pieces the filter has no input to run on, and callers get null rather than an empty
  // mesh. Otherwise the copy is independent of the filter and can outlive it.
  if (pieces == 0) return nullptr;
  append->Update();
  auto result = vtkSmartPointer<vtkPolyData>::New();
  result->DeepCopy(append->GetOutput());
  return result;
}

// Gives the model only when a curve is selected and its points exist, so callers have a single
// null test to make.
PanCurveModel* CurrentPanCurve(OverlayViewSource* views) {
  PanCurveModel* model = views ? views->PanModel() : nullptr;
  return model && model->currentIndex >= 0 && model->WorldCurve() ? model : nullptr;
}

void SliceViewFrame(const double resliceAxes[16], double view[16]) {
  std::copy(resliceAxes, resliceAxes + 16, view);
  const double origin[3] = {resliceAxes[3], resliceAxes[7], resliceAxes[11]};
  const double normal[3] = {resliceAxes[2], resliceAxes[6], resliceAxes[10]};
  const double along = vtkMath::Dot(origin, normal);
  // Only the origin changes; the axes stay. It moves to the point of the plane nearest the world
  // origin, given a unit normal: for origin (5, 6, 7) and normal (0, 0, 1) it becomes (0, 0, 7),
  // so panning within the plane does not shift view coordinates.
  for (int k = 0; k < 3; ++k) view[4 * k + 3] = along * normal[k];
}

// Frame of the plane across the curve at segment k: x runs sideways, y along n and z along the
// curve. On false the frame is left unwritten, so callers must test the result.
bool CrossSectionFrame(vtkPoints* curve, int k, const double n[3], double frame[16]) {
  const vtkIdType count = curve ? curve->GetNumberOfPoints() : 0;
  if (count < 2) return false;
  // Nothing past the curve end is read: the last segment stands in.
  const vtkIdType i = std::clamp<vtkIdType>(k, 0, count - 2);
  double a[3], b[3], t[3], x[3], m[3], origin[3];
  curve->GetPoint(i, a);
  curve->GetPoint(i + 1, b);
  // A segment of no length, or one along the view direction, has no plane across the curve:
  // its cell is skipped rather than cut with some other plane.
  if (!UnitFromTo(a, b, t)) return false;
  vtkMath::Cross(n, t, x);
  // The length of the cross product of two unit vectors is the sine of their angle, so it falls to
  // nothing as the segment turns towards n. x is not normalised here; it has unit length when the
  // two are at right angles.
  if (!(vtkMath::Norm(x) > 1e-9)) return false;
  for (int c = 0; c < 3; ++c) m[c] = (a[c] + b[c]) / 2;
  // Moving the origin along n puts height zero at the same level for every section: with axes at
  // right angles, a point's y in the view is simply its dot product with n.
  IntoOriginPlane(m, n, origin);
  FrameFromAxes(x, n, t, origin, frame);
  return true;
}

// Picks the points less than kNerveHandleReach from the slice, on either side. They are not
// flattened: a spot keeps the point's depth as its z, which lets HandleToWorld recover the point
// exactly.
std::vector<NerveHandleSpot> HandleSpotsOnSlice(vtkPoints* points, const double resliceAxes[16]) {
  std::vector<NerveHandleSpot> spots;
  if (!points) return spots;
  double view[16], inverse[16];
  SliceViewFrame(resliceAxes, view);
  vtkMatrix4x4::Invert(view, inverse);
  const double origin[3] = {resliceAxes[3], resliceAxes[7], resliceAxes[11]};
  const double normal[3] = {resliceAxes[2], resliceAxes[6], resliceAxes[10]};
  for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
    double p[3], d[3];
    points->GetPoint(i, p);
    vtkMath::Subtract(p, origin, d);
    if (!(std::fabs(vtkMath::Dot(d, normal)) < kNerveHandleReach)) continue;
    NerveHandleSpot spot;
    spot.point = static_cast<int>(i);
    ApplyMatrix(inverse, p, spot.position);
    spots.push_back(spot);
  }
  return spots;
}

// Gives each point at most one spot, on the curve segment whose sheet lies closest. The result is
// in panoramic image coordinates.
std::vector<NerveHandleSpot> HandleSpotsOnPan(vtkPoints* points, vtkPoints* curve,
                                              const double n[3]) {
  std::vector<NerveHandleSpot> spots;
  const vtkIdType count = curve ? curve->GetNumberOfPoints() : 0;
  if (!points || count < 2) return spots;
  const double e = MeanSegmentLength(curve);
  for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
    double p[3];
    points->GetPoint(i, p);
    double best = 10000;
    vtkIdType h = -1;
    double bestM[3], bestT[3], bestNormal[3];
    for (vtkIdType j = 0; j + 1 < count; ++j) {
      double a[3], b[3], t[3], m[3], mid[3], d[3];
      curve->GetPoint(j, a);
      curve->GetPoint(j + 1, b);
      if (!UnitFromTo(a, b, t)) continue;  // a zero-length segment has no direction
      vtkMath::Cross(t, n, m);
      for (int c = 0; c < 3; ++c) mid[c] = (a[c] + b[c]) / 2;
      vtkMath::Subtract(p, mid, d);
      // The distance is to the unbounded sheet through the segment's middle, spanned by t and n,
      // not to the segment itself. On a tie the earlier segment stays, because the test is strict.
      const double distance = std::fabs(vtkMath::Dot(d, m));
      if (distance < best) {
        best = distance;
        h = j;
        std::copy(mid, mid + 3, bestM);
        std::copy(t, t + 3, bestT);
        std::copy(m, m + 3, bestNormal);
      }
    }
    if (h < 0 || best > kNerveHandleReach) continue;
    double onPlane[3], origin[3], frame[16], inverse[16];
    // The point is dropped onto the sheet before mapping, so the handle lies in the image plane
    // with z at zero.
    OntoPlane(p, bestM, bestNormal, onPlane);
    IntoOriginPlane(bestM, n, origin);
    FrameFromAxes(bestT, n, bestNormal, origin, frame);
    vtkMatrix4x4::Invert(frame, inverse);
    NerveHandleSpot spot;
    spot.point = static_cast<int>(i);
    ApplyMatrix(inverse, onPlane, spot.position);
    // From the segment's middle, half a step past its first point, to the image's column.
    spot.position[0] += PanColumnPosition(static_cast<double>(h) + 0.5, count, e);
    spots.push_back(spot);
  }
  return spots;
}

// Gives each point at most one spot, in one of the count cells that start at scroll position
// first.
std::vector<NerveHandleSpot> HandleSpotsOnCrossSections(vtkPoints* points, vtkPoints* curve,
                                                        const double n[3], int spacing, int first,
                                                        int count) {
  std::vector<NerveHandleSpot> spots;
  const vtkIdType length = curve ? curve->GetNumberOfPoints() : 0;
  if (!points || length < 2) return spots;
  for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
    double p[3];
    points->GetPoint(i, p);
    int winner = -1;
    double winnerM[3], winnerT[3];
    for (int cell = 0; cell < count; ++cell) {
      // The product is widened before multiplying, and cells past the curve's end share its last
      // segment. With 100 points, spacing 5 and first 18, cells 0 to 3 take 90, 95, 98 and 98, so
      // a point near the end goes to cell 3.
      const vtkIdType f =
          std::clamp<vtkIdType>(static_cast<vtkIdType>(spacing) * (first + cell), 0, length - 2);
      double a[3], b[3], t[3], m[3], d[3];
      curve->GetPoint(f, a);
      curve->GetPoint(f + 1, b);
      if (!UnitFromTo(a, b, t)) continue;
      for (int c = 0; c < 3; ++c) m[c] = (a[c] + b[c]) / 2;
      vtkMath::Subtract(p, m, d);
      // This is the distance along the curve from the section plane; how far the point lies
      // sideways or in height does not matter.
      if (!(std::fabs(vtkMath::Dot(d, t)) < kNerveHandleReach)) continue;
      winner = cell;  // the last candidate wins
      std::copy(m, m + 3, winnerM);
      std::copy(t, t + 3, winnerT);
    }
    if (winner < 0) continue;
    double onPlane[3], frame[16], inverse[16];
    OntoPlane(p, winnerM, winnerT, onPlane);
    // The index is clamped as in the search, so the frame belongs to the winning segment. The
    // point is dropped when that segment runs along n, which the search above does not test.
    if (!CrossSectionFrame(curve,
                           static_cast<int>(std::clamp<vtkIdType>(
                               static_cast<vtkIdType>(spacing) * (first + winner), 0, length - 2)),
                           n, frame))
      continue;
    vtkMatrix4x4::Invert(frame, inverse);
    NerveHandleSpot spot;
    spot.point = static_cast<int>(i);
    spot.cell = winner;
    ApplyMatrix(inverse, onPlane, spot.position);
    spots.push_back(spot);
  }
  return spots;
}

// Fewer than two points give an empty mesh, not null, and CutTube treats that as nothing to cut.
vtkSmartPointer<vtkPolyData> NerveTube(vtkPoints* centreline, double diameter) {
  auto result = vtkSmartPointer<vtkPolyData>::New();
  if (!centreline || centreline->GetNumberOfPoints() < 2) return result;
  vtkNew<vtkPolyData> line;
  vtkNew<vtkCellArray> cells;
  // One polyline runs through the points in their stored order; the cell is announced with its
  // size and then needs exactly that many point ids.
  cells->InsertNextCell(centreline->GetNumberOfPoints());
  for (vtkIdType i = 0; i < centreline->GetNumberOfPoints(); ++i) cells->InsertCellPoint(i);
  line->SetPoints(centreline);
  line->SetLines(cells);
  vtkNew<vtkTubeFilter> tube;
  tube->SetInputData(line);
  tube->SetRadius(diameter * 0.5);
  tube->SetNumberOfSides(8);
  // Capped ends close the surface, so a plane running lengthwise through the tube also gets lines
  // across its ends.
  tube->CappingOn();
  tube->SidesShareVerticesOn();
  tube->Update();
  result->DeepCopy(tube->GetOutput());
  return result;
}

bool PlaneMeetsBounds(const double bounds[6], const double origin[3], const double normal[3]) {
  bool below = false, above = false;
  for (int corner = 0; corner < 8; ++corner) {
    // The three bits of corner choose min or max on x, y and z: corner 5 is binary 101, giving
    // xmax, ymin and zmax.
    const double p[3] = {bounds[corner & 1], bounds[2 + ((corner >> 1) & 1)],
                         bounds[4 + ((corner >> 2) & 1)]};
    const double d = (p[0] - origin[0]) * normal[0] + (p[1] - origin[1]) * normal[1] +
                     (p[2] - origin[2]) * normal[2];
    // A corner exactly on the plane counts for both sides, so a box that merely touches the plane
    // passes.
    if (d <= 0) below = true;
    if (d >= 0) above = true;
  }
  return below && above;
}

// Returns the tube's outline in the plane, in world coordinates, or null when they do not meet.
vtkSmartPointer<vtkPolyData> CutTube(vtkCutter* cutter, vtkPolyData* tube, const double origin[3],
                                     const double normal[3]) {
  if (!cutter || !tube || tube->GetNumberOfPoints() == 0) return nullptr;
  // Most tubes miss most slice planes: no cutter run for them.
  if (!PlaneMeetsBounds(tube->GetBounds(), origin, normal)) return nullptr;
  vtkNew<vtkPlane> plane;
  plane->SetOrigin(origin[0], origin[1], origin[2]);
  plane->SetNormal(normal[0], normal[1], normal[2]);
  cutter->SetCutFunction(plane);
  cutter->SetInputData(tube);
  cutter->Update();
  // The bounding box is larger than the tube, so a plane can meet the box and still miss the tube.
  if (cutter->GetOutput()->GetNumberOfPoints() == 0) return nullptr;
  auto cut = vtkSmartPointer<vtkPolyData>::New();
  // The cutter is shared between nerves and its next run overwrites this output, so the caller
  // gets its own copy.
  cut->DeepCopy(cutter->GetOutput());
  return cut;
}

vtkSmartPointer<vtkPolyData> ClipToFrameRect(vtkPolyData* cut, const double frame[16],
                                             const double rect[4]) {
  if (!cut) return nullptr;
  double inverse[16];
  vtkMatrix4x4::Invert(frame, inverse);
  vtkNew<vtkTransform> toPlane;
  // VTK passes a point through an implicit function's transform before evaluating it, so the
  // world-to-plane matrix is needed here, not the frame itself. The clipped cut stays in world
  // coordinates.
  toPlane->SetMatrix(inverse);
  // The box is the rectangle in the plane's own coordinates, as deep as the cut could be.
  vtkNew<vtkBox> box;
  box->SetBounds(rect[0], rect[1], rect[2], rect[3], -1e6, 1e6);
  box->SetTransform(toPlane);
  vtkNew<vtkClipPolyData> clip;
  clip->SetInputData(cut);
  clip->SetClipFunction(box);
  // The box function is negative inside, and the clipper keeps the positive side by default;
  // without this the part outside the rectangle would remain.
  clip->InsideOutOn();
  clip->Update();
  if (clip->GetOutput()->GetNumberOfCells() == 0) return nullptr;
  auto kept = vtkSmartPointer<vtkPolyData>::New();
  kept->DeepCopy(clip->GetOutput());
  return kept;
}

// Treats the curve as straight chunks of four points, cuts the tube with the upright plane of each
// and lays the cuts side by side in image coordinates. Null means that no chunk met the tube.
vtkSmartPointer<vtkPolyData> ProjectTubeOnPan(vtkPolyData* tube, vtkPoints* curve,
                                              const double n[3], vtkCutter* cutter,
                                              vtkStripper* stripper) {
  const vtkIdType count = curve ? curve->GetNumberOfPoints() : 0;
  if (!tube || !cutter || !stripper || count < 4) return nullptr;
  const double e = MeanSegmentLength(curve);
  vtkNew<vtkAppendPolyData> append;
  int pieces = 0;
  // With 10 points there are two chunks, 0 to 3 and 4 to 7. The whole division keeps f + 3 within
  // the curve; points left over start no chunk.
  for (vtkIdType k = 0; k < count / 4; ++k) {
    const vtkIdType f = 4 * k;
    double a[3], b[3], p1[3], p2[3], m[3], x[3], mid[3], origin[3];
    curve->GetPoint(f, a);
    curve->GetPoint(f + 3, b);
    // Only the direction from p1 to p2 is used, as the normal of the cutting plane.
    PerpendicularSegment(a, b, p1, p2, n, 5);
    if (!UnitFromTo(p1, p2, m) || !UnitFromTo(a, b, x)) continue;  // no direction: no cell
    for (int c = 0; c < 3; ++c) mid[c] = (a[c] + b[c]) / 2;
    IntoOriginPlane(mid, n, origin);
    vtkSmartPointer<vtkPolyData> cut = CutTube(cutter, tube, origin, m);
    if (!cut) continue;
    stripper->SetInputData(cut);
    stripper->Update();
    double frame[16], inverse[16];
    FrameFromAxes(x, n, m, origin, frame);
    vtkMatrix4x4::Invert(frame, inverse);
    vtkNew<vtkPolyData> piece;
    // The points are about to be moved in place, and the stripper's own output will be rewritten
    // for the next chunk.
    piece->DeepCopy(stripper->GetOutput());
    // The chunk's frame, from its middle (a step and a half past Cf) to its column along the
    // panoramic image.
    inverse[3] += PanColumnPosition(static_cast<double>(f) + 1.5, count, e);
    TransformPolyDataPoints(piece, inverse);
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputData(piece);
    triangles->Update();
    vtkNew<vtkPolyData> kept;
    kept->DeepCopy(triangles->GetOutput());
    // The append filter holds a reference to each piece, which keeps it alive until the final
    // update after the loop.
    append->AddInputData(kept);
    ++pieces;
  }
  return AppendedCopy(append, pieces);
}
