#pragma once
// The 3D view's distance: a green line between two 3D point handles and the length in
// vector text at its middle, scaled by 2 and turned to face the camera.
#include "widgets/vtkZeDistanceRepresentation.h"

class vtkActor;
class vtkFollower;
class vtkLineSource;
class vtkPolyDataMapper;
class vtkVectorText;

class vtkZeDistanceRepresentation3D : public vtkZeDistanceRepresentation {
 public:
  static vtkZeDistanceRepresentation3D* New();
  vtkTypeMacro(vtkZeDistanceRepresentation3D, vtkZeDistanceRepresentation);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  double GetDistance() override { return Distance; }
  using vtkZeDistanceRepresentation::GetPoint1WorldPosition;
  using vtkZeDistanceRepresentation::GetPoint2WorldPosition;
  void SetPoint1DisplayPosition(double pos[3]) override;
  void SetPoint2DisplayPosition(double pos[3]) override;
  void SetPoint1WorldPosition(double pos[3]) override;
  void SetPoint2WorldPosition(double pos[3]) override;

  virtual vtkFollower* GetTextActor() { return TextActor; }
  vtkActor* GetLineActor() { return LineActor; }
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

  vtkLineSource* LineSource;
  vtkPolyDataMapper* LineMapper;
  vtkActor* LineActor;
  vtkVectorText* LabelText;
  vtkPolyDataMapper* LabelMapper;
  vtkFollower* TextActor;
  double Distance = 0;
  double LabelPosition[3] = {0, 0, 0};

 public:
  vtkZeDistanceRepresentation3D(const vtkZeDistanceRepresentation3D&) = delete;
  void operator=(const vtkZeDistanceRepresentation3D&) = delete;
};
