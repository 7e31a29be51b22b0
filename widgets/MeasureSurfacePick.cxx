/*
 * Turns a display position into a world point by picking a cell, reading the picked data set's
 * point and applying the prop's matrix.
 */
#include "widgets/MeasureSurfacePick.h"

#include <vtkCellPicker.h>
#include <vtkDataSet.h>
#include <vtkMatrix4x4.h>
#include <vtkProp3D.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

bool PickSurfacePoint(vtkRenderWindowInteractor* interactor, vtkCellPicker* picker, int x, int y,
                      double world[3]) {
  if (!interactor || !picker) return false;
  vtkRenderer* renderer = interactor->FindPokedRenderer(x, y);
  if (!renderer) return false;
  picker->Pick(x, y, 0, renderer);
  const vtkIdType id = picker->GetPointId();
  vtkDataSet* data = picker->GetDataSet();
  // The picker's point id is -1 on a miss; world stays unwritten on each false return.
  if (id < 0 || !data || id >= data->GetNumberOfPoints()) return false;
  // The fourth component of 1 makes the matrix's translation count: a prop moved 10 along x takes
  // (1, 2, 3) to (11, 2, 3).
  double local[4] = {0, 0, 0, 1};
  data->GetPoint(id, local);
  // The data set's point is in the prop's own frame; an actor that was moved or turned
  // shows it elsewhere.
  if (vtkProp3D* prop = picker->GetProp3D()) {
    double placed[4];
    prop->GetMatrix()->MultiplyPoint(local, placed);
    for (int i = 0; i < 3; ++i) world[i] = placed[3] != 0 ? placed[i] / placed[3] : placed[i];
  } else {
    for (int i = 0; i < 3; ++i) world[i] = local[i];
  }
  return true;
}
