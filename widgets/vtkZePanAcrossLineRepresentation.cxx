/*
 * Turns pointer drags into a new translation for the handle matrix, from which the transform
 * filter makes the geometry that is drawn. WidgetInteraction works out the step from the last
 * event to this one, drops its x part and hands the resulting point to SetWorldPosition. That
 * method writes the matrix and reads the world position back from it, so the two agree.
 * LastEventPosition links one step to the next.
 */
#include "widgets/vtkZePanAcrossLineRepresentation.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCellPicker.h>
#include <vtkCoordinate.h>
#include <vtkFocalPlanePointPlacer.h>
#include <vtkInteractorObserver.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkObjectFactory.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderer.h>
#include <vtkTransformPolyDataFilter.h>

#include "widgets/HandleDragPoints.h"

vtkStandardNewMacro(vtkZePanAcrossLineRepresentation);

vtkZePanAcrossLineRepresentation::vtkZePanAcrossLineRepresentation() {
  // The base draws through the actor its subclass makes (and deletes it).
  this->Actor = vtkActor::New();
  this->Actor->SetMapper(this->Mapper);
  this->Actor->SetProperty(this->Property);
  this->HandlePicker->AddPickList(this->Actor);
}

// The Update brings the output up to the latest matrix; without it a caller could get the geometry
// of an earlier place. A later update overwrites the returned data.
vtkPolyData* vtkZePanAcrossLineRepresentation::GetTransformedHandle() {
  this->HandleTransformFilter->Update();
  return this->HandleTransformFilter->GetOutput();
}

void vtkZePanAcrossLineRepresentation::SetWorldPosition(double p[3]) {
  if (this->Renderer && this->PointPlacer && !this->PointPlacer->ValidateWorldPosition(p)) return;
  for (int i = 0; i < 3; ++i) this->HandleTransformMatrix->SetElement(i, 3, p[i] - this->Offset[i]);
  this->WorldPosition->SetValue(this->HandleTransformMatrix->GetElement(0, 3),
                                this->HandleTransformMatrix->GetElement(1, 3),
                                this->HandleTransformMatrix->GetElement(2, 3));
  // Marks the world position as newer than the display position, which is then recomputed when
  // asked for.
  this->WorldPositionTime.Modified();
}

void vtkZePanAcrossLineRepresentation::WidgetInteraction(double eventPos[2]) {
  const bool moving = this->InteractionState == vtkHandleRepresentation::Selecting ||
                      this->InteractionState == vtkHandleRepresentation::Translating;
  if (moving && this->Renderer) {
    double pick[4], prevPick[4], startPick[4];
    const double z = zewidgets::DragPointsAtPickDepth(
        this->Renderer, this->LastPickPosition, this->LastEventPosition, eventPos, prevPick, pick);
    ++this->WaitCount;
    // A constrained drag skips its first three events, so that a direction can show before an axis
    // is chosen. Their motion is not made up later, since LastEventPosition moves on.
    if (this->WaitCount > 3 || !this->Constrained) {
      vtkInteractorObserver::ComputeDisplayToWorld(this->Renderer, this->StartEventPosition[0],
                                                   this->StartEventPosition[1], z, startPick);
      // Chosen while pick still has its x, so a constrained drag mainly along x gets axis 0 and
      // then moves nothing: a step of (5, 1, 0) loses its x below, and then its y.
      this->ConstraintAxis = this->DetermineConstraintAxis(this->ConstraintAxis, pick, startPick);
      // The line keeps its place along its own direction.
      pick[0] = prevPick[0];
      if (this->ConstraintAxis >= 0 || this->Constrained || !this->PointPlacer) {
        double v[3] = {pick[0] - prevPick[0], pick[1] - prevPick[1], pick[2] - prevPick[2]};
        if (this->ConstraintAxis >= 0)
          for (int i = 0; i < 3; ++i)
            if (i != this->ConstraintAxis) v[i] = 0;
        double focus[3];
        this->GetWorldPosition(focus);
        for (int i = 0; i < 3; ++i) focus[i] += v[i];
        this->SetWorldPosition(focus);
      } else {
        double requested[3], placed[3], orientation[9];
        this->MoveFocusRequest(prevPick, pick, eventPos, requested);
        if (auto* placer = vtkFocalPlanePointPlacer::SafeDownCast(this->PointPlacer)) {
          // The placer's plane passes through the handle, parallel to the focal plane.
          double current[3], focal[3], projection[3];
          this->GetWorldPosition(current);
          vtkCamera* camera = this->Renderer->GetActiveCamera();
          camera->GetFocalPoint(focal);
          camera->GetDirectionOfProjection(projection);
          const double toHandle[3] = {current[0] - focal[0], current[1] - focal[1],
                                      current[2] - focal[2]};
          // Signed distance of the handle from the focal plane along the view direction; it keeps
          // the handle at its depth.
          placer->SetOffset(vtkMath::Dot(toHandle, projection));
        }
        if (this->PointPlacer->ComputeWorldPosition(this->Renderer, requested, placed, orientation))
          this->SetWorldPosition(placed);
      }
    }
  }
  this->LastEventPosition[0] = eventPos[0];
  this->LastEventPosition[1] = eventPos[1];
  this->Modified();
}

void vtkZePanAcrossLineRepresentation::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Offset: (" << this->Offset[0] << "," << this->Offset[1] << ")\n";
}
