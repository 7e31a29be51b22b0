/*
 * Drags a polygonal handle by one of two motions, chosen by the interaction state: moving its
 * position, or turning its geometry about its local z axis. StartWidgetInteraction must come
 * first, as it records the angle and centre from which the drag is measured. Each
 * WidgetInteraction then applies only the motion since the previous event and moves the stored
 * event position and, in a turn, LastAngle forward. Moves go through the point placer unless an
 * axis, a constraint or a missing placer makes the plain world offset apply.
 */
#include "widgets/vtkZeAbstractRotatePolygonalHandleRepresentation3D.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkFocalPlanePointPlacer.h>
#include <vtkInteractorObserver.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkPolyData.h>
#include <vtkRenderer.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

#include <cmath>

#include "widgets/HandleDragPoints.h"

namespace {
// The turn wraps at pi and 2 pi rounded to single precision, as the stored angles always did.
constexpr double kHalfTurn = 3.1415927410125732;
constexpr double kFullTurn = 6.2831854820251465;
constexpr double kDegreesPerRadian = 57.29577951308232;
}  // namespace

vtkZeAbstractRotatePolygonalHandleRepresentation3D::
    vtkZeAbstractRotatePolygonalHandleRepresentation3D() = default;

vtkZeAbstractRotatePolygonalHandleRepresentation3D::
    ~vtkZeAbstractRotatePolygonalHandleRepresentation3D() = default;

// Runs the filter so that its output, and the bounds read from it, follow the current transform.
void vtkZeAbstractRotatePolygonalHandleRepresentation3D::UpdateHandle() {
  this->HandleTransformFilter->Update();
}

// The middle of the axis-aligned bounding box, not the mean of the points: x bounds of 2 and 6
// give 4 however the points are spread. It reads the filter's output as it stands, without
// updating it.
void vtkZeAbstractRotatePolygonalHandleRepresentation3D::ComputeTransformedCenter(
    double center[3]) {
  double bounds[6];
  this->HandleTransformFilter->GetOutput()->GetBounds(bounds);
  for (int i = 0; i < 3; ++i) center[i] = 0.5 * (bounds[2 * i] + bounds[2 * i + 1]);
}

void vtkZeAbstractRotatePolygonalHandleRepresentation3D::StartWidgetInteraction(
    double eventPos[2]) {
  this->Superclass::StartWidgetInteraction(eventPos);
  if (this->InteractionState != vtkHandleRepresentation::Nearby || !this->Renderer) {
    return;  // a miss leaves the rotation bookkeeping alone
  }
  double world[4];
  vtkInteractorObserver::ComputeDisplayToWorld(this->Renderer, eventPos[0], eventPos[1], 0.0,
                                               world);
  double position[3];
  this->GetWorldPosition(position);
  // The baseline of the first turn step: the direction from the handle to the pointer in the world
  // xy plane. Without it the first Rotate would jump by the angle left from an earlier drag.
  this->LastAngle = std::atan2(world[1] - position[1], world[0] - position[0]);
  this->ComputeTransformedCenter(this->StartCenter);
}

void vtkZeAbstractRotatePolygonalHandleRepresentation3D::WidgetInteraction(double eventPos[2]) {
  if (!this->Renderer) {
    vtkErrorMacro(<< "WidgetInteraction: no renderer has been set");
    return;
  }
  double previous[4], current[4];
  // The depth returned is used again for the start point below, so the points compared for the
  // axis share one depth.
  const double z = zewidgets::DragPointsAtPickDepth(
      this->Renderer, this->LastPickPosition, this->LastEventPosition, eventPos, previous, current);

  const int state = this->InteractionState;
  if (state == vtkHandleRepresentation::Selecting ||
      state == vtkHandleRepresentation::Translating) {
    ++this->WaitCount;
    // A constrained drag waits so that the axis is chosen from a longer motion: counting from 0,
    // the first three events only count and the fourth moves. The skipped motion is not caught up,
    // because LastEventPosition advances at every event. A free drag moves at once.
    if (this->WaitCount > 3 || !this->Constrained) {
      double start[4];
      vtkInteractorObserver::ComputeDisplayToWorld(this->Renderer, this->StartEventPosition[0],
                                                   this->StartEventPosition[1], z, start);
      this->ConstraintAxis = this->DetermineConstraintAxis(this->ConstraintAxis, current, start);

      if (this->ConstraintAxis >= 0 || this->Constrained || !this->PointPlacer) {
        if (state == vtkHandleRepresentation::Selecting) {
          this->MoveFocus(previous, current);
        } else {
          this->Translate(previous, current);
        }
      } else {
        double requested[3];
        this->MoveFocusRequest(previous, current, eventPos, requested);
        if (auto* focalPlacer = vtkFocalPlanePointPlacer::SafeDownCast(this->PointPlacer)) {
          // The placer's plane passes through the handle, parallel to the focal plane.
          double position[3], focalPoint[3], projection[3];
          this->GetWorldPosition(position);
          vtkCamera* camera = this->Renderer->GetActiveCamera();
          camera->GetFocalPoint(focalPoint);
          camera->GetDirectionOfProjection(projection);
          const double fromFocus[3] = {position[0] - focalPoint[0], position[1] - focalPoint[1],
                                       position[2] - focalPoint[2]};
          // Signed distance of the handle from the focal point along the view direction. With the
          // focal point at the origin, a view along (0, 0, -1) and the handle at (5, 5, -20), it
          // is 20.
          focalPlacer->SetOffset(vtkMath::Dot(fromFocus, projection));
        }
        double placed[3], orientation[9];
        // If the placer refuses the request, the handle keeps its position for this event.
        if (this->PointPlacer->ComputeWorldPosition(this->Renderer, requested, placed,
                                                    orientation)) {
          this->SetWorldPosition(placed);
        }
      }
    }
  } else if (state == vtkHandleRepresentation::Scaling) {
    // The Scaling state drives the turn here; this handle is not resized by it.
    this->Rotate(previous, current, eventPos);
  }

  this->ComputeTransformedCenter(this->CurrentCenter);
  // The next event measures from here; otherwise each step would include the earlier ones again.
  this->LastEventPosition[0] = eventPos[0];
  this->LastEventPosition[1] = eventPos[1];
  this->Modified();
}

// Gives the display position to ask the placer for. With SmoothMotion it is the handle's own
// position shifted by the drag and projected, so the gap between pointer and handle centre at the
// grab is kept; without it, the handle is asked to go to the pointer itself.
void vtkZeAbstractRotatePolygonalHandleRepresentation3D::MoveFocusRequest(
    const double* p1, const double* p2, const double eventPos[2], double requestedDisplayPos[3]) {
  if (!this->SmoothMotion) {
    requestedDisplayPos[0] = eventPos[0];
    requestedDisplayPos[1] = eventPos[1];
    requestedDisplayPos[2] = 1.0;
    return;
  }
  double target[4];
  this->GetWorldPosition(target);
  for (int i = 0; i < 3; ++i) target[i] += p2[i] - p1[i];
  // The homogeneous coordinate, which GetWorldPosition does not fill, has to be 1 for the
  // projection of a point.
  target[3] = 1.0;
  this->Renderer->SetWorldPoint(target);
  this->Renderer->WorldToDisplay();
  this->Renderer->GetDisplayPoint(requestedDisplayPos);
}

void vtkZeAbstractRotatePolygonalHandleRepresentation3D::MoveFocus(const double* p1,
                                                                   const double* p2) {
  double position[3];
  this->GetWorldPosition(position);
  // On an axis only that coordinate changes: with axis 0, a motion of (2, 1, 0) shifts x by 2 and
  // leaves y alone. A negative axis means a free move.
  if (this->ConstraintAxis >= 0) {
    position[this->ConstraintAxis] += p2[this->ConstraintAxis] - p1[this->ConstraintAxis];
  } else {
    for (int i = 0; i < 3; ++i) position[i] += p2[i] - p1[i];
  }
  this->SetWorldPosition(position);
}

void vtkZeAbstractRotatePolygonalHandleRepresentation3D::Translate(const double* p1,
                                                                   const double* p2) {
  this->MoveFocus(p1, p2);  // along an axis or free, the same motion
}

// Overridden so that a call to scale turns the handle as well.
void vtkZeAbstractRotatePolygonalHandleRepresentation3D::Scale(const double* p1, const double* p2,
                                                               const double eventPos[2]) {
  this->Rotate(p1, p2, eventPos);
}

void vtkZeAbstractRotatePolygonalHandleRepresentation3D::Rotate(const double*, const double* p2,
                                                                const double*) {
  double position[3];
  this->GetWorldPosition(position);
  this->Actor->SetOrigin(position);

  const double angle = std::atan2(p2[1] - position[1], p2[0] - position[0]);
  double step = angle - this->LastAngle;
  // Takes the short way across the jump of atan2 at half a turn. From 3.0 to -3.0 the raw step is
  // -6.0; adding a full turn gives about 0.283, a turn of 16.2 degrees instead of -343.8.
  if (std::fabs(step) > kHalfTurn) {
    step += step > 0 ? -kFullTurn : kFullTurn;
  }
  this->LastAngle = angle;
  // Only the latest step, not the sum of the drag, in degrees because RotateZ takes degrees.
  this->dAngle = step * kDegreesPerRadian;

  if (step != 0.0) {
    // Turn the geometry about its own local z axis: the translation stays.
    this->RotationTransform->Identity();
    // With PreMultiply the turn applies before the matrix already held, so it happens in the
    // handle's own frame. PostMultiply would swing the handle around the world origin.
    this->RotationTransform->PreMultiply();
    this->RotationTransform->Concatenate(this->HandleTransformMatrix);
    this->RotationTransform->RotateZ(this->dAngle);
    // Copied into the existing matrix, so whatever refers to that object sees the turn.
    this->HandleTransformMatrix->DeepCopy(this->RotationTransform->GetMatrix());
  }
  this->UpdateHandle();
}

void vtkZeAbstractRotatePolygonalHandleRepresentation3D::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << indent << "LastAngle: " << this->LastAngle << "\n";
  os << indent << "dAngle: " << this->dAngle << "\n";
  os << indent << "StartCenter: (" << this->StartCenter[0] << ", " << this->StartCenter[1] << ", "
     << this->StartCenter[2] << ")\n";
  os << indent << "CurrentCenter: (" << this->CurrentCenter[0] << ", " << this->CurrentCenter[1]
     << ", " << this->CurrentCenter[2] << ")\n";
}
