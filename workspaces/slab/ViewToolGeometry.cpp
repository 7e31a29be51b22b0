/*
 * Small stateless calculations behind the click tools: window placement, point-to-cell conversion,
 * seed mapping and grey-value blending.
 */
#include "workspaces/slab/ViewToolGeometry.h"

#include <vtkImageChangeInformation.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkTransform.h>

#include <cmath>
#include <cstdint>

#include "views/ViewIds.h"

MagnifierOffset MagnifierOffsetForView(int viewId) {
  // 15 less the window's 232 pixels puts it on the other side of the cursor.
  constexpr int kOtherSide = 15 - 232;
  switch (viewId) {
    case IDC_VIEW_SAGITTAL:
    case IDC_VIEW_PANORAMA: return {kOtherSide, 15};
    case IDC_VIEW_CORONAL:
    case IDC_VIEW_CROSS_CELL: return {15, kOtherSide};
    default: return {15, 15};
  }
}

bool MagnifierCell(vtkImageData* image, const double world[3], int ijk[3]) {
  if (!image) return false;
  // Centres the image through a filter, which leaves the caller's image and its origin untouched.
  vtkNew<vtkImageChangeInformation> centre;
  centre->SetInputData(image);
  centre->CenterImageOn();
  centre->Update();
  vtkImageData* centred = centre->GetOutput();
  if (!centred || centred->GetNumberOfPoints() == 0) return false;
  double origin[3];
  double spacing[3];
  int extent[6];
  centred->GetOrigin(origin);
  centred->GetSpacing(spacing);
  centred->GetExtent(extent);
  for (int axis = 0; axis < 3; ++axis) {
    const double s = spacing[axis] != 0 ? spacing[axis] : 1;
    // Floor matters left of the origin: with origin -50 and spacing 0.5, a point at -50.2 gives
    // -1, where a bare cast would give 0. Subtracting the extent start makes the result count from
    // the first cell.
    ijk[axis] = static_cast<int>(std::floor((world[axis] - origin[axis]) / s)) - extent[2 * axis];
  }
  return true;
}

void AirwaySeed(const double pick[3], const double handleCentre[3], const double resliceAxes[16],
                double seed[3]) {
  // Subtracting the handle centre makes x and y relative to the cross, as the axes' origin
  // expects.
  const double p[3] = {pick[0] - handleCentre[0], pick[1] - handleCentre[1], pick[2]};
  vtkNew<vtkTransform> transform;
  transform->Identity();
  transform->Concatenate(resliceAxes);
  transform->TransformPoint(p, seed);
}

// Both inputs lose their fraction before blending, and the result is truncated again: 100 and 201
// give 125.25, so 125.
int AirwayDisplayValue(double vrPosition3, double vrPosition4) {
  const auto vr3 = static_cast<std::int16_t>(vrPosition3);
  const auto vr4 = static_cast<std::int16_t>(vrPosition4);
  return static_cast<int>(0.25 * vr4 + 0.75 * vr3);
}
