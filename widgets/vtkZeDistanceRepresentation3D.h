#pragma once
// The 3D view's distance: a green line between two 3D point handles and the length in
// vector text at its middle, scaled by 2 and turned to face the camera.
#include "widgets/vtkZeDistanceRepresentation.h"

class vtkFollower;
class vtkPolyDataMapper;
class vtkVectorText;

class vtkZeDistanceRepresentation3D : public vtkZeDistanceRepresentation {
 public:
  static vtkZeDistanceRepresentation3D* New();
  vtkTypeMacro(vtkZeDistanceRepresentation3D, vtkZeDistanceRepresentation);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  virtual vtkFollower* GetTextActor() { return TextActor; }
  const double* GetLabelPosition() const { return LabelPosition; }
  const char* GetLabelText();

  void BuildRepresentation() override;
  void Highlight(int highlight) override;
  int RenderOpaqueGeometry(vtkViewport* viewport) override;
  int RenderOverlay(vtkViewport* viewport) override;
  void ReleaseGraphicsResources(vtkWindow* window) override;

 protected:
  vtkZeDistanceRepresentation3D();
  ~vtkZeDistanceRepresentation3D() override;

  vtkVectorText* LabelText;
  vtkPolyDataMapper* LabelMapper;
  vtkFollower* TextActor;
  double LabelPosition[3] = {0, 0, 0};

 public:
  vtkZeDistanceRepresentation3D(const vtkZeDistanceRepresentation3D&) = delete;
  void operator=(const vtkZeDistanceRepresentation3D&) = delete;
};
