/*
 * Holds the geometry that keeps the slice views consistent with one another. A SliceState has one
 * shared crossing point and three sets of axes; from these come the reslice matrices, display
 * frames, clip planes and scroll bar positions. Other functions cut the volume's box into
 * outlines, or read a voxel under a point, with kNoValue for no reading, which HoverText shows as
 * "N". Matrices are row-major with the origin in the fourth column, and nothing is remembered
 * between calls.
 */
#include "workspaces/ct/SliceGeometry.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include <vtkCellArray.h>
#include <vtkCutter.h>
#include <vtkImageData.h>
#include <vtkImageReslice.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkOutlineFilter.h>
#include <vtkPlane.h>
#include <vtkPlaneCollection.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include "views/SliceStep.h"

namespace ctslices {

int SliceOfViewId(WPARAM viewId) {
  switch (viewId) {
    case kViewIdAxial: return kAxial;
    case kViewIdSagittal: return kSagittal;
    case kViewIdCoronal: return kCoronal;
    default: return -1;
  }
}

// Correct only while the view ids run consecutively in the order of the slice indices; slice is
// not checked.
int ViewIdOfSlice(int slice) { return kViewIdAxial + slice; }

SliceState DefaultSliceState() {
  SliceState state{};
  for (int slice = 0; slice < 3; ++slice) state.axes[slice] = DefaultSliceAxes(slice);
  return state;
}

void ResliceAxesMatrix(const PlaneAxes& axes, const double cross[3], double matrix[16]) {
  for (int r = 0; r < 3; ++r) {
    // The axes go in as columns, so a point (u, v, 0) of the slice maps to cross + u * x + v * y.
    matrix[4 * r + 0] = axes.x[r];
    matrix[4 * r + 1] = axes.y[r];
    matrix[4 * r + 2] = axes.normal[r];
    matrix[4 * r + 3] = cross[r];
  }
  matrix[12] = matrix[13] = matrix[14] = 0;
  matrix[15] = 1;
}

// Tells whether two matrices give the same plane with the same in-plane axes. A turn within the
// plane counts as a difference, but a shift of the origin within it does not.
bool SameSlicePlane(const double a[16], const double b[16]) {
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      if (std::abs(a[4 * row + column] - b[4 * row + column]) > 1e-12) return false;
  double along = 0;
  // Only the part of the shift along the normal counts: with normal (0, 0, 1), origins (0, 0, 5)
  // and (30, -4, 5) give 0 and so the same plane.
  for (int row = 0; row < 3; ++row) along += (a[4 * row + 3] - b[4 * row + 3]) * a[4 * row + 2];
  return std::abs(along) < 1e-9;
}

vtkSmartPointer<vtkTransform> ViewFrame(const double resliceAxes[16], const double cross[3],
                                        const double normal[3]) {
  vtkNew<vtkTransform> orientation;
  orientation->SetMatrix(resliceAxes);
  double angles[3];
  orientation->GetOrientation(angles);
  // The frame starts at the foot of the world origin on the plane, not at the crossing: cross (30,
  // -4, 5) with normal (0, 0, 1) gives (0, 0, 5). Moving the crossing within the plane therefore
  // leaves display coordinates unchanged. The normal must have unit length.
  const double along = vtkMath::Dot(cross, normal);
  auto frame = vtkSmartPointer<vtkTransform>::New();
  frame->PreMultiply();
  frame->Translate(along * normal[0], along * normal[1], along * normal[2]);
  // VTK's orientation angles are defined for turns in the order z, x, y under PreMultiply; another
  // order would give another orientation on tilted planes.
  frame->RotateWXYZ(angles[2], 0, 0, 1);
  frame->RotateWXYZ(angles[0], 1, 0, 0);
  frame->RotateWXYZ(angles[1], 0, 1, 0);
  return frame;
}

void DisplayToWorld(vtkTransform* frame, const double p[3], double world[3]) {
  frame->TransformPoint(p, world);
}

void WorldToDisplay(vtkTransform* frame, const double world[3], double p[3]) {
  frame->GetLinearInverse()->TransformPoint(world, p);
}

std::array<int, 2> OtherSlices(int slice) {
  switch (slice) {
    case kAxial: return {kSagittal, kCoronal};
    case kSagittal: return {kAxial, kCoronal};
    default: return {kAxial, kSagittal};
  }
}

// The same pairs as OtherSlices, but the order is reversed for axial and sagittal, so the two
// can't be swapped where position matters.
std::array<int, 2> SlabSlices(int slice) {
  switch (slice) {
    case kAxial: return {kCoronal, kSagittal};
    case kSagittal: return {kCoronal, kAxial};
    default: return {kAxial, kSagittal};
  }
}

void RotateOtherViews(SliceState& state, int slice, double angleDegrees) {
  if (slice < 0 || slice > 2) return;
  vtkNew<vtkTransform> turn;
  // Points into the state, which is fine here because the slice's own axes are not among those
  // turned below.
  const double* n = state.axes[slice].normal;
  turn->RotateWXYZ(angleDegrees, n[0], n[1], n[2]);
  for (int other : OtherSlices(slice)) {
    PlaneAxes& axes = state.axes[other];
    for (double* v : {axes.x, axes.y, axes.normal}) {
      double turned[3];
      turn->TransformNormal(v, turned);
      // All three axes get the same turn and stay perpendicular; normalizing keeps rounding from
      // changing their length over many small turns.
      vtkMath::Normalize(turned);
      std::copy(turned, turned + 3, v);
    }
  }
}

// For lParam -1 the result is the two other slices, for 2 the view's own. An unknown view or any
// other lParam gives an empty list, from which ClipPlanes makes an empty collection, not null.
std::vector<int> ClipPlaneSlices(WPARAM viewId, LPARAM lParam) {
  const int slice = SliceOfViewId(viewId);
  if (slice < 0) return {};
  if (lParam == -1) {
    const auto others = OtherSlices(slice);
    return {others[0], others[1]};
  }
  if (lParam == 2) return {slice};
  return {};
}

vtkSmartPointer<vtkPlaneCollection> ClipPlanes(const SliceState& state, WPARAM viewId,
                                               LPARAM lParam) {
  auto planes = vtkSmartPointer<vtkPlaneCollection>::New();
  for (int slice : ClipPlaneSlices(viewId, lParam)) {
    vtkNew<vtkPlane> plane;
    plane->SetOrigin(state.cross[0], state.cross[1], state.cross[2]);
    const double* n = state.axes[slice].normal;
    plane->SetNormal(n[0], n[1], n[2]);
    planes->AddItem(plane);
  }
  return planes;
}

std::vector<int> ZoomSyncSlices(WPARAM viewId) {
  switch (viewId) {
    case kViewIdAxial: return {kCoronal, kSagittal};
    case kViewIdSagittal: return {kAxial, kCoronal};
    case kViewIdCoronal: return {kAxial, kSagittal};
    default: return {};
  }
}

// Puts the points in order of angle around their mean, so that joining neighbours goes round the
// outline without crossing it. The angle is measured in the x-y plane for kind 0, y-z for kind 1
// and x-z otherwise.
void SortOutlinePoints(vtkPoints* points, int kind) {
  if (!points) return;
  const vtkIdType n = points->GetNumberOfPoints();
  if (n == 0) return;
  const int ui = kind == 1 ? 1 : 0;
  const int wi = kind == 0 ? 1 : 2;
  double meanU = 0;
  double meanW = 0;
  for (vtkIdType i = 0; i < n; ++i) {
    const double* p = points->GetPoint(i);
    meanU += p[ui];
    meanW += p[wi];
  }
  meanU /= static_cast<double>(n);
  meanW /= static_cast<double>(n);
  const double pi = vtkMath::Pi();
  std::vector<float> angle(static_cast<size_t>(n));
  for (vtkIdType i = 0; i < n; ++i) {
    const double* p = points->GetPoint(i);
    const double du = p[ui] - meanU;
    const double dw = p[wi] - meanW;
    double a;
    // Points level with the mean or straight above or below it get exact angles; the point at the
    // mean itself gets 0.
    if (dw == 0) {
      a = du >= 0 ? 0 : pi;
    } else if (du == 0) {
      a = dw >= 0 ? pi / 2 : 3 * pi / 2;
    } else {
      a = std::atan2(dw, du);
      // Moves atan2's negative half up so that angles run from 0 to 2 pi: -45 degrees becomes 315.
      if (a < 0) a += 2 * pi;
    }
    angle[static_cast<size_t>(i)] = static_cast<float>(a);
  }
  // An exchange sort into ascending order in which both loops run over the full range. After pass
  // k the places 0 to k are in order: 2, 1, 3 becomes 3, 1, 2, then 1, 3, 2, then 1, 2, 3.
  // Starting i at k + 1 with this comparison would reverse the order.
  for (vtkIdType k = 0; k < n; ++k) {
    for (vtkIdType i = 0; i < n; ++i) {
      if (angle[static_cast<size_t>(i)] > angle[static_cast<size_t>(k)]) {
        // Copied into arrays because the pointer form of GetPoint is only good until the next
        // call.
        double pi3[3];
        double pk3[3];
        points->GetPoint(i, pi3);
        points->GetPoint(k, pk3);
        points->SetPoint(i, pk3);
        points->SetPoint(k, pi3);
        std::swap(angle[static_cast<size_t>(i)], angle[static_cast<size_t>(k)]);
      }
    }
  }
}

// Works on a sorted copy and leaves cut as it was. With no points it returns false before touching
// the outline.
bool OutlineFromPoints(vtkPoints* cut, int kind, vtkPolyData* outline) {
  const vtkIdType count = cut ? cut->GetNumberOfPoints() : 0;
  if (count == 0 || !outline) return false;
  vtkNew<vtkPoints> sorted;
  sorted->DeepCopy(cut);
  SortOutlinePoints(sorted, kind);
  vtkNew<vtkCellArray> lines;
  for (vtkIdType i = 0; i + 1 < count; ++i) {
    const vtkIdType ids[2] = {i, i + 1};
    lines->InsertNextCell(2, ids);
  }
  // Closes the loop: four points give 0-1, 1-2, 2-3 and finally 3-0.
  const vtkIdType closing[2] = {count - 1, 0};
  lines->InsertNextCell(2, closing);
  outline->Initialize();
  outline->SetPoints(sorted);
  outline->SetLines(lines);
  return true;
}

// Cuts the edges of the volume's bounding box rather than its voxels, which leaves just a few
// corner points in no useful order; OutlineFromPoints sorts and joins them. A plane that misses
// the box gives no points, hence false.
bool CutOutline(vtkImageData* volume, const double origin[3], const double normal[3], int kind,
                vtkPolyData* outline) {
  if (!volume || !outline) return false;
  vtkNew<vtkOutlineFilter> box;
  box->SetInputData(volume);
  vtkNew<vtkPlane> plane;
  plane->SetOrigin(origin[0], origin[1], origin[2]);
  plane->SetNormal(normal[0], normal[1], normal[2]);
  vtkNew<vtkCutter> cutter;
  cutter->SetInputConnection(box->GetOutputPort());
  cutter->SetCutFunction(plane);
  cutter->Update();
  return OutlineFromPoints(cutter->GetOutput()->GetPoints(), kind, outline);
}

void UpdateSlicePlaneOutlines(vtkImageData* volume, const double* origin, const double normals[9],
                              const std::array<vtkPolyData*, 3>& outlines) {
  if (!volume) return;
  double o[3];
  if (origin) {
    std::copy(origin, origin + 3, o);
  } else {
    double bounds[6];
    volume->GetBounds(bounds);
    // Without an origin the planes go through the middle of the volume.
    for (int i = 0; i < 3; ++i) o[i] = 0.5 * (bounds[2 * i] + bounds[2 * i + 1]);
  }
  for (int k = 0; k < 3; ++k) {
    // k picks both the normal's row and the sorting plane. The first cut that fails ends the loop,
    // leaving that outline and the later ones unchanged.
    if (!CutOutline(volume, o, normals + 3 * k, k, outlines[k])) return;
  }
}

double VolumeValueAt(vtkImageData* volume, const double world[3]) {
  if (!volume || !volume->GetPointData()->GetScalars()) return kNoValue;
  int ijk[3];
  double pcoords[3];
  double point[3] = {world[0], world[1], world[2]};
  // ijk is the lower corner of the cell around the point, so the reading is that voxel's own
  // value, not an interpolated one.
  if (volume->ComputeStructuredCoordinates(point, ijk, pcoords) == 0) return kNoValue;
  const int* ext = volume->GetExtent();
  for (int a = 0; a < 3; ++a) {
    // Both comparisons are strict, so the border layers give no value: an extent of 0 to 99 is
    // read from 1 to 98.
    if (!(ext[2 * a] < ijk[a] && ijk[a] < ext[2 * a + 1])) return kNoValue;
  }
  return volume->GetScalarComponentAsDouble(ijk[0], ijk[1], ijk[2], 0);
}

double PanoramaValueAt(vtkImageData* image, const double p[3]) {
  if (!image || !image->GetPointData()->GetScalars()) return kNoValue;
  const double* origin = image->GetOrigin();
  const double* spacing = image->GetSpacing();
  if (spacing[0] == 0 || spacing[1] == 0) return kNoValue;
  // The point lies in the image's own frame shifted by half its extent (the centred display).
  const double fi = std::floor((p[0] - origin[0]) / spacing[0]);
  const double fj = std::floor((p[1] - origin[1]) / spacing[1]);
  // Casting NaN or a huge double to int is undefined; the limit also leaves room for adding half
  // the extent below.
  if (!std::isfinite(fi) || !std::isfinite(fj) || std::abs(fi) > 1e9 || std::abs(fj) > 1e9)
    return kNoValue;
  const int* ext = image->GetExtent();
  // With extent 0 to 199, origin 0 and spacing 1, x = 10.4 gives 10 + 99 = 109.
  const int i = static_cast<int>(fi) + ext[1] / 2;
  const int j = static_cast<int>(fj) + ext[3] / 2;
  if (!(ext[0] < i && i < ext[1] && ext[2] < j && j < ext[3])) return kNoValue;
  return image->GetScalarComponentAsDouble(i, j, ext[4], 0);
}

// Only x and y are tested, and a point exactly on the border is outside.
bool InsideDisplayBounds(const double bounds[6], const double p[3]) {
  return bounds[0] < p[0] && p[0] < bounds[1] && bounds[2] < p[1] && p[1] < bounds[3];
}

std::wstring HoverText(bool inside, double value) {
  if (!inside || !std::isfinite(value)) return L"N";
  // Drops the fraction toward zero: 41.9 shows as 41 and -0.7 as 0.
  const long long truncated = static_cast<long long>(std::trunc(value));
  if (truncated == static_cast<long long>(kNoValue)) return L"N";
  wchar_t text[32];
  std::swprintf(text, 32, L"%d", static_cast<int>(truncated));
  return text;
}

double CameraScale2D(const double bounds[6], int dataKind, double ctScaleFactor) {
  const double m = std::max({bounds[1] - bounds[0], bounds[3] - bounds[2], bounds[5] - bounds[4]});
  // Sides of 200, 160 and 100 give 100; a factor of 0.5 with dataKind 0 raises that to 200.
  double scale = m * 0.5;
  // The configuration reader keeps the factor within 0.2..1.0; before it has run it is 0.
  if (dataKind == 0 && ctScaleFactor > 0) scale /= ctScaleFactor;
  return scale;
}

std::optional<ScrollBarState> SliceScrollBar(const double cross[3], const double normal[3],
                                             const double bounds[6]) {
  // The slice step clips the same way, so the bar follows every step it allows.
  Point3 entry{};
  Point3 exit{};
  if (!ClipLineToBounds({cross[0], cross[1], cross[2]}, {normal[0], normal[1], normal[2]}, bounds,
                        entry, exit))
    return std::nullopt;
  const double d[3] = {std::fabs(exit[0] - entry[0]), std::fabs(exit[1] - entry[1]),
                       std::fabs(exit[2] - entry[2])};
  int axis = 2;
  // The bar runs along the axis on which the clipped line extends furthest; on a tie the lower
  // axis wins.
  if (d[0] >= d[1] && d[0] >= d[2]) {
    axis = 0;
  } else if (d[1] >= d[2]) {
    axis = 1;
  }
  ScrollBarState state;
  // A line from z = 0 to 80.5 with the crossing at 30.7 gives maximum 81 and position 30. The
  // extra 1 keeps the position below the maximum for a crossing between the two ends.
  state.maximum = static_cast<int>(std::trunc(d[axis])) + 1;
  state.position = static_cast<int>(std::trunc(std::fabs(cross[axis] - entry[axis])));
  return state;
}

SliceState SliceStateAtLevel(double z) {
  SliceState state = DefaultSliceState();
  state.cross[2] = z;
  return state;
}

double WindowFromParam(WPARAM wParam) { return static_cast<double>(static_cast<uint64_t>(wParam)); }

// Signed, unlike the window: a level of -600 would turn into a huge number if read as unsigned.
double LevelFromParam(LPARAM lParam) { return static_cast<double>(static_cast<int64_t>(lParam)); }

// Keeps a zero or negative width from reaching the table.
double TableWindow(double width) { return width < 0.00001 ? 0.00001 : width; }

vtkSmartPointer<vtkImageReslice> NewViewReslice() {
  auto reslice = vtkSmartPointer<vtkImageReslice>::New();
  // Samples outside the volume get this value.
  reslice->SetBackgroundColor(-1024, -1024, -1024, -1024);
  reslice->SetOutputDimensionality(2);
  // The defaults let VTK derive the output's extent, origin and spacing from the input and the
  // axes, so they follow when the plane turns.
  reslice->SetOutputExtentToDefault();
  reslice->SetOutputOriginToDefault();
  reslice->SetOutputSpacingToDefault();
  reslice->SetInterpolationMode(VTK_RESLICE_CUBIC);
  return reslice;
}

}  // namespace ctslices
