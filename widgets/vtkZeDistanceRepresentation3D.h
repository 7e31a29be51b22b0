#pragma once
// The 3D view's distance: a green line between two 3D point handles and the length as a
// screen text over the middle of the line, drawn over the surfaces.
#include <vtkSmartPointer.h>
#include <vtkTextActor.h>

#include "widgets/vtkZeDistanceRepresentation.h"

class vtkZeDistanceRepresentation3D : public vtkZeDistanceRepresentation {
 public:
  static vtkZeDistanceRepresentation3D* New();
  vtkTypeMacro(vtkZeDistanceRepresentation3D, vtkZeDistanceRepresentation);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  virtual vtkTextActor* GetTextActor() { return TextActor; }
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

  vtkSmartPointer<vtkTextActor> TextActor;
  double LabelPosition[3] = {0, 0, 0};

 public:
  vtkZeDistanceRepresentation3D(const vtkZeDistanceRepresentation3D&) = delete;
  void operator=(const vtkZeDistanceRepresentation3D&) = delete;
};
