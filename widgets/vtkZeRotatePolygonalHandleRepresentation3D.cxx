/*
 * Moves a handle by writing the requested position minus Offset into the translation column of
 * HandleTransformMatrix. The constructor supplies the actor and ties it to the inherited mapper,
 * property and picker; SetWorldPosition then changes the matrix, the stored world position and the
 * transformed geometry together, so the three agree when it returns.
 */
#include "widgets/vtkZeRotatePolygonalHandleRepresentation3D.h"

#include <vtkActor.h>
#include <vtkCellPicker.h>
#include <vtkCoordinate.h>
#include <vtkMatrix4x4.h>
#include <vtkObjectFactory.h>
#include <vtkPointPlacer.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderer.h>

vtkStandardNewMacro(vtkZeRotatePolygonalHandleRepresentation3D);

vtkZeRotatePolygonalHandleRepresentation3D::vtkZeRotatePolygonalHandleRepresentation3D() {
  // The abstract base deletes the actor; the concrete class makes it.
  this->Actor = vtkActor::New();
  this->Actor->SetMapper(this->Mapper);
  this->Actor->SetProperty(this->Property);
  this->HandlePicker->AddPickList(this->Actor);
}

void vtkZeRotatePolygonalHandleRepresentation3D::SetWorldPosition(double p[3]) {
  if (this->Renderer && this->PointPlacer && !this->PointPlacer->ValidateWorldPosition(p)) {
    return;
  }
  // With p = (10, 5, 0) and Offset = (1, 0, 0) the translation, and so the world position stored
  // below, becomes (9, 5, 0) and not p.
  for (int i = 0; i < 3; ++i) this->HandleTransformMatrix->SetElement(i, 3, p[i] - this->Offset[i]);
  this->WorldPosition->SetValue(this->HandleTransformMatrix->GetElement(0, 3),
                                this->HandleTransformMatrix->GetElement(1, 3),
                                this->HandleTransformMatrix->GetElement(2, 3));
  // Observers read the geometry's bounds (the cross centre) before any render.
  this->UpdateHandle();
  this->WorldPositionTime.Modified();
}

void vtkZeRotatePolygonalHandleRepresentation3D::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Offset: (" << this->Offset[0] << "," << this->Offset[1] << ")\n";
}
