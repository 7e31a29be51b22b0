#pragma once
// Camera style of the 3D view: VTK's trackball camera (left button rotates, with Control
// spins, with Shift pans, with Shift and Control dollies; middle pans; right dollies), with
// MotionFactor 10. The mouse wheel does nothing here: the view window handles it.
#include "views/vtkZeInteractorStyle.h"

class vtkZeInteractorStyleTrackballCamera : public vtkZeInteractorStyle {
 public:
  static vtkZeInteractorStyleTrackballCamera* New();
  vtkTypeMacro(vtkZeInteractorStyleTrackballCamera, vtkZeInteractorStyle);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  void OnMouseMove() override;
  void OnLeftButtonDown() override;
  void OnLeftButtonUp() override;
  void OnMiddleButtonDown() override;
  void OnMiddleButtonUp() override;
  void OnRightButtonDown() override;
  void OnRightButtonUp() override;
  void OnMouseWheelForward() override {}
  void OnMouseWheelBackward() override {}

  void Rotate() override;
  void Spin() override;
  void Pan() override;
  void Dolly() override;

  /// Scales the parallel scale (parallel projection) or dollies the camera by factor.
  virtual void Dolly(double factor);

  vtkSetMacro(MotionFactor, double);
  vtkGetMacro(MotionFactor, double);

 protected:
  vtkZeInteractorStyleTrackballCamera();
  ~vtkZeInteractorStyleTrackballCamera() override;

  /// Takes the renderer under the event position and the interactor's focus; false when
  /// there is no renderer there.
  bool GrabPokedRenderer();
  /// Ends the drag when the style is in state (any drag state for the left button) and
  /// releases the focus.
  void EndDragState(int state);

  double MotionFactor = 10.0;

 public:
  vtkZeInteractorStyleTrackballCamera(const vtkZeInteractorStyleTrackballCamera&) = delete;
  void operator=(const vtkZeInteractorStyleTrackballCamera&) = delete;
};
