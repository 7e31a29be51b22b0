#pragma once
// Abstract three-point angle (point 1, vertex, point 2) on VTK's angle representation, with
// world setters for restoring and snapping, picking by the points' display positions alone
// (the earlier point wins a tie), and the label format "%-.2f".
#include <vtkAngleRepresentation.h>

class vtkZeAngleRepresentation : public vtkAngleRepresentation {
 public:
  vtkTypeMacro(vtkZeAngleRepresentation, vtkAngleRepresentation);

  virtual void SetPoint1WorldPosition(double pos[3]) = 0;
  virtual void SetCenterWorldPosition(double pos[3]) = 0;
  virtual void SetPoint2WorldPosition(double pos[3]) = 0;

  virtual int GetToleranceMinValue() { return 1; }
  virtual int GetToleranceMaxValue() { return 100; }

  /// The point handles draw in the same renderer.
  void SetRenderer(vtkRenderer* renderer) override;
  int ComputeInteractionState(int X, int Y, int modify = 0) override;

 protected:
  vtkZeAngleRepresentation();
  ~vtkZeAngleRepresentation() override;

 public:
  vtkZeAngleRepresentation(const vtkZeAngleRepresentation&) = delete;
  void operator=(const vtkZeAngleRepresentation&) = delete;
};
