#pragma once
// The 3D measurement tools snap their points to the surface under the cursor: the point of
// the picked data set with the picker's point id, moved as the picked prop is placed.
class vtkCellPicker;
class vtkRenderWindowInteractor;

/// Picks at display (x, y) in the renderer under it; true and the world point on a hit.
bool PickSurfacePoint(vtkRenderWindowInteractor* interactor, vtkCellPicker* picker, int x, int y,
                      double world[3]);
