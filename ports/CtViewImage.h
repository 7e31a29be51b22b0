#pragma once
// What one 2D view of the CT page shows where a drawn region can be cut or sampled: the view
// window's interactor and renderer, the image it shows and the image actor placing it.
class vtkImageActor;
class vtkImageData;
class vtkRenderWindowInteractor;
class vtkRenderer;

struct CtViewImage {
  vtkRenderWindowInteractor* interactor = nullptr;
  vtkRenderer* renderer = nullptr;
  vtkImageData* image = nullptr;  ///< null while the view shows none
  vtkImageActor* actor = nullptr;
  int viewId = 0;  ///< 3083 for a cross-section cell
  int cell = -1;   ///< the cell's index in the grid; -1 for a view window
};
