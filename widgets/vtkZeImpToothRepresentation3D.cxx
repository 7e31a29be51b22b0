/*
 * Places a polygonal handle through one matrix: moving writes its translation column, turning
 * rewrites its rotation part, and the transform filter applies the result to the geometry for
 * drawing and reading back. The moving methods keep world position = matrix translation + Offset;
 * SetHandleTranslation adapts the Offset, SetWorldPosition the translation. Drawing rebuilds the
 * representation first, label included, while a drag shifts the label directly.
 */
#include "widgets/vtkZeImpToothRepresentation3D.h"

#include <vtkActor.h>
#include <vtkCellPicker.h>
#include <vtkCoordinate.h>
#include <vtkFollower.h>
#include <vtkMatrix4x4.h>
#include <vtkMatrixToLinearTransform.h>
#include <vtkObjectFactory.h>
#include <vtkPointPlacer.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>
#include <vtkVectorText.h>

#include <cmath>

vtkStandardNewMacro(vtkZeImpToothRepresentation3D);

vtkZeImpToothRepresentation3D::vtkZeImpToothRepresentation3D() {
  this->Actor = vtkActor::New();  // released by the base
  this->Actor->SetMapper(this->Mapper);
  this->Actor->SetProperty(this->Property);
  this->HandlePicker->AddPickList(this->Actor);

  // Post-multiply makes a rotation act after the matrix concatenated before it, so RotateHandle
  // turns about world axes and not about the handle's own.
  this->RotationTransform->PostMultiply();

  this->LabelVisibility = 1;
  this->LabelTextInput->SetText("");
  this->LabelTextActor->GetProperty()->SetColor(1, 1, 1);
}

vtkZeImpToothRepresentation3D::~vtkZeImpToothRepresentation3D() = default;

void vtkZeImpToothRepresentation3D::SetWorldPosition(double q[3]) {
  // Checked before anything is written: a refused position leaves matrix, world position and time
  // stamp as they were.
  if (this->Renderer && this->PointPlacer && !this->PointPlacer->ValidateWorldPosition(q)) {
    return;
  }
  for (int i = 0; i < 3; ++i) {
    this->HandleTransformMatrix->SetElement(i, 3, q[i] - this->Offset[i]);  // only on change
  }
  this->WorldPosition->SetValue(q);
  this->WorldPositionTime.Modified();
}

void vtkZeImpToothRepresentation3D::SetHandleTranslation(const double t[3]) {
  for (int i = 0; i < 3; ++i) this->HandleTransformMatrix->SetElement(i, 3, t[i]);
  this->HandleTransform->Update();
  const double* world = this->WorldPosition->GetValue();
  // Example: with the world position at x = 10 and t at x = 4 the offset is 6; a later
  // SetWorldPosition to x = 12 puts the translation at 12 - 6 = 6, so both have moved by 2.
  for (int i = 0; i < 3; ++i) this->Offset[i] = world[i] - t[i];
  this->Modified();
}

void vtkZeImpToothRepresentation3D::RotateHandle(double degrees, const double axis[3]) {
  double t[3];
  for (int i = 0; i < 3; ++i) {
    t[i] = this->HandleTransformMatrix->GetElement(i, 3);
    // The translation is taken out for the turn, or the geometry would swing about the world
    // origin. World position and Offset stay valid because the same translation goes back in
    // below.
    this->HandleTransformMatrix->SetElement(i, 3, 0);
  }
  this->RotationTransform->Identity();
  this->RotationTransform->Concatenate(this->HandleTransformMatrix);
  this->RotationTransform->RotateWXYZ(degrees, axis);
  this->HandleTransformMatrix->DeepCopy(this->RotationTransform->GetMatrix());
  for (int i = 0; i < 3; ++i) this->HandleTransformMatrix->SetElement(i, 3, t[i]);
  this->HandleTransform->Update();
}

void vtkZeImpToothRepresentation3D::ResetHandleTransform() {
  this->Offset[0] = this->Offset[1] = this->Offset[2] = 0;
  // Written directly, so a point placer cannot refuse the origin; offset and translation are
  // zeroed along with it to keep the three consistent.
  this->WorldPosition->SetValue(0, 0, 0);
  this->HandleTransformMatrix->Identity();
  this->HandleTransform->Update();
  this->RotationTransform->Identity();
}

vtkPolyData* vtkZeImpToothRepresentation3D::GetTransformedHandle() {
  // Brings pending matrix changes into the result. The returned object is the filter's own output
  // and changes with later updates; CopyTransformedHandle gives a lasting copy.
  this->HandleTransformFilter->Update();
  return this->HandleTransformFilter->GetOutput();
}

void vtkZeImpToothRepresentation3D::CopyTransformedHandle(vtkPolyData* target) {
  this->HandleTransformFilter->Update();
  target->DeepCopy(this->HandleTransformFilter->GetOutput());
}

void vtkZeImpToothRepresentation3D::PlaceLabel() {
  double position[3];
  this->WorldPosition->GetValue(position);
  this->LabelTextActor->SetPosition(position[0] + 2, position[1], position[2]);
}

void vtkZeImpToothRepresentation3D::UpdateLabel() {
  if (this->LabelVisibility) {
    if (this->Renderer) {
      this->LabelTextActor->SetCamera(this->Renderer->GetActiveCamera());
    }
    double bounds[6];
    this->Mapper->GetBounds(bounds);
    const double diagonal = std::sqrt((bounds[1] - bounds[0]) * (bounds[1] - bounds[0]) +
                                      (bounds[3] - bounds[2]) * (bounds[3] - bounds[2]) +
                                      (bounds[5] - bounds[4]) * (bounds[5] - bounds[4]));
    // As long as no scale was set, the size is worked out anew on each call: bounds of 3 x 4 x 12
    // have a diagonal of 13 and give a scale of 1.3.
    if (!this->LabelAnnotationTextScaleInitialized) {
      this->LabelTextActor->SetScale(diagonal / 10, diagonal / 10, diagonal / 10);
    }
  }
  this->PlaceLabel();
}

void vtkZeImpToothRepresentation3D::WidgetInteraction(double eventPos[2]) {
  // Only the event position is kept, so that a drag going on in another state measures from here
  // and does not jump.
  if (this->InteractionState == vtkHandleRepresentation::Scaling) {
    this->LastEventPosition[0] = eventPos[0];
    this->LastEventPosition[1] = eventPos[1];
    this->Modified();
    return;
  }
  const vtkMTimeType moved = this->WorldPositionTime.GetMTime();
  this->Superclass::WidgetInteraction(eventPos);
  // The stamp is unchanged when the base drag set no position, for instance because the placer
  // refused it; the label then stays too.
  if (this->WorldPositionTime.GetMTime() != moved) {
    this->PlaceLabel();
  }
}

// The handle actor is always drawn: HandleVisibility has no effect on the crown.
int vtkZeImpToothRepresentation3D::RenderOpaqueGeometry(vtkViewport* viewport) {
  this->BuildRepresentation();
  int count = this->Actor->RenderOpaqueGeometry(viewport);
  if (this->LabelVisibility) {
    count += this->LabelTextActor->RenderOpaqueGeometry(viewport);
  }
  return count;
}

int vtkZeImpToothRepresentation3D::RenderTranslucentPolygonalGeometry(vtkViewport* viewport) {
  // No rebuild here: VTK's renderer asks HasTranslucentPolygonalGeometry before this pass, and
  // that call has rebuilt already.
  int count = this->Actor->RenderTranslucentPolygonalGeometry(viewport);
  if (this->LabelVisibility) {
    count += this->LabelTextActor->RenderTranslucentPolygonalGeometry(viewport);
  }
  return count;
}

vtkTypeBool vtkZeImpToothRepresentation3D::HasTranslucentPolygonalGeometry() {
  this->BuildRepresentation();
  vtkTypeBool result = this->Actor->HasTranslucentPolygonalGeometry();
  if (this->LabelVisibility) {
    result |= this->LabelTextActor->HasTranslucentPolygonalGeometry();
  }
  return result;
}

int vtkZeImpToothRepresentation3D::RenderOverlay(vtkViewport* viewport) {
  this->BuildRepresentation();
  if (this->LabelTextActor->GetVisibility()) {
    this->LabelTextActor->RenderOverlay(viewport);
  }
  return this->Actor->GetVisibility() ? this->Actor->RenderOverlay(viewport) : 0;
}

void vtkZeImpToothRepresentation3D::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Offset: (" << this->Offset[0] << "," << this->Offset[1] << ")\n";
}
