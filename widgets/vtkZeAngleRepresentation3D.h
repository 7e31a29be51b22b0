#pragma once
// The 3D view's angle: VTK's rays and arc, with the value as a screen text at the middle of
// the arc drawn over the surfaces, as the 3D distance shows its length (VTK's own label is a
// vector text in the scene, hidden inside the bone wherever the arc runs through it).
#include <vtkAngleRepresentation3D.h>
#include <vtkSmartPointer.h>
#include <vtkTextActor.h>

class vtkZeAngleRepresentation3D : public vtkAngleRepresentation3D {
 public:
  static vtkZeAngleRepresentation3D* New();
  vtkTypeMacro(vtkZeAngleRepresentation3D, vtkAngleRepresentation3D);

  vtkTextActor* GetLabelActor() { return Label; }
  /// The value as shown: degrees with two decimals, as the measurement list writes them.
  const char* GetLabelText() { return Label->GetInput(); }
  const double* GetLabelPosition() const { return TextPosition; }

  void BuildRepresentation() override;
  void ReleaseGraphicsResources(vtkWindow* window) override;
  int RenderOpaqueGeometry(vtkViewport* viewport) override;
  int RenderTranslucentPolygonalGeometry(vtkViewport* viewport) override;
  vtkTypeBool HasTranslucentPolygonalGeometry() override;
  int RenderOverlay(vtkViewport* viewport) override;

 protected:
  vtkZeAngleRepresentation3D();
  ~vtkZeAngleRepresentation3D() override;

  /// The label is drawn once both rays are placed, as VTK draws its own.
  bool LabelShown() const { return Ray1Visibility && Ray2Visibility; }

  vtkSmartPointer<vtkTextActor> Label;

 public:
  vtkZeAngleRepresentation3D(const vtkZeAngleRepresentation3D&) = delete;
  void operator=(const vtkZeAngleRepresentation3D&) = delete;
};
