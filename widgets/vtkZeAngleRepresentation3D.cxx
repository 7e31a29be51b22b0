#include "widgets/vtkZeAngleRepresentation3D.h"

#include <vtkActor.h>
#include <vtkCoordinate.h>
#include <vtkFollower.h>
#include <vtkObjectFactory.h>
#include <vtkProperty.h>
#include <vtkTextProperty.h>
#include <vtkVectorText.h>

#include "widgets/MeasureScreenLabel.h"

vtkStandardNewMacro(vtkZeAngleRepresentation3D);

vtkZeAngleRepresentation3D::vtkZeAngleRepresentation3D() {
  // The angles' own format (vtkZeAngleRepresentation), which the list writes too; VTK's three
  // significant digits would show 65.5 for 65.54.
  this->SetLabelFormat("%-.2f");
  Label = NewMeasureScreenLabel(TextActor->GetProperty()->GetColor());
}

vtkZeAngleRepresentation3D::~vtkZeAngleRepresentation3D() = default;

void vtkZeAngleRepresentation3D::BuildRepresentation() {
  this->Superclass::BuildRepresentation();
  // VTK's vector text holds the value and the arc's middle its place; only the screen text
  // shows them.
  Label->SetInput(TextInput->GetText());
  Label->GetPositionCoordinate()->SetValue(TextPosition);
}

void vtkZeAngleRepresentation3D::ReleaseGraphicsResources(vtkWindow* window) {
  this->Superclass::ReleaseGraphicsResources(window);
  Label->ReleaseGraphicsResources(window);
}

int vtkZeAngleRepresentation3D::RenderOpaqueGeometry(vtkViewport* viewport) {
  this->BuildRepresentation();
  int count = 0;
  if (Ray1Visibility) count += Ray1->RenderOpaqueGeometry(viewport);
  if (Ray2Visibility) count += Ray2->RenderOpaqueGeometry(viewport);
  if (ArcVisibility) count += Arc->RenderOpaqueGeometry(viewport);
  // The text actor makes its picture here and draws it in the overlay pass.
  if (LabelShown()) count += Label->RenderOpaqueGeometry(viewport);
  return count;
}

int vtkZeAngleRepresentation3D::RenderTranslucentPolygonalGeometry(vtkViewport* viewport) {
  this->BuildRepresentation();
  int count = 0;
  if (Ray1Visibility) count += Ray1->RenderTranslucentPolygonalGeometry(viewport);
  if (Ray2Visibility) count += Ray2->RenderTranslucentPolygonalGeometry(viewport);
  if (ArcVisibility) count += Arc->RenderTranslucentPolygonalGeometry(viewport);
  return count;
}

vtkTypeBool vtkZeAngleRepresentation3D::HasTranslucentPolygonalGeometry() {
  this->BuildRepresentation();
  return Ray1->HasTranslucentPolygonalGeometry() || Ray2->HasTranslucentPolygonalGeometry() ||
         Arc->HasTranslucentPolygonalGeometry();
}

int vtkZeAngleRepresentation3D::RenderOverlay(vtkViewport* viewport) {
  if (!LabelShown()) return 0;
  this->BuildRepresentation();
  // The colour VTK's label has now (a highlight recolours it).
  Label->GetTextProperty()->SetColor(TextActor->GetProperty()->GetColor());
  return Label->RenderOverlay(viewport);
}
