/*
 * Keeps a handle's position as a display and a world coordinate and decides by time stamps which
 * of them is out of date. Setting a display position also computes the world position, once there
 * is a renderer and a placer. Setting a world position leaves the display value stale until
 * GetDisplayPosition recomputes it. SetRenderer completes a display position that was set too
 * early to be converted.
 */
#include "widgets/vtkZeHandleRepresentation.h"

#include <vtkCoordinate.h>
#include <vtkObjectFactory.h>
#include <vtkPointPlacer.h>
#include <vtkRenderer.h>
#include <vtkWindow.h>

#include <algorithm>

// The generated setter takes a reference to the new placer and releases the old one.
vtkCxxSetObjectMacro(vtkZeHandleRepresentation, PointPlacer, vtkPointPlacer);

vtkZeHandleRepresentation::vtkZeHandleRepresentation() {
  this->InteractionState = Outside;
  this->DisplayPosition = vtkCoordinate::New();
  this->DisplayPosition->SetCoordinateSystemToDisplay();
  this->WorldPosition = vtkCoordinate::New();
  this->WorldPosition->SetCoordinateSystemToWorld();
  // The order matters: with the world stamp newer, SetRenderer does not take the initial display
  // value for one waiting to be converted.
  this->DisplayPositionTime.Modified();
  this->WorldPositionTime.Modified();
  this->PointPlacer = vtkPointPlacer::New();
}

vtkZeHandleRepresentation::~vtkZeHandleRepresentation() {
  this->DisplayPosition->Delete();
  this->WorldPosition->Delete();
  // Setting null releases the reference to the placer.
  this->SetPointPlacer(nullptr);
}

void vtkZeHandleRepresentation::SetDisplayPosition(double pos[3]) {
  if (this->Renderer && this->PointPlacer) {
    double world[3], orientation[9];
    // Both steps must succeed before anything is stored; a rejected position leaves the handle
    // where it was.
    if (this->PointPlacer->ValidateDisplayPosition(this->Renderer, pos) &&
        this->PointPlacer->ComputeWorldPosition(this->Renderer, pos, world, orientation)) {
      this->DisplayPosition->SetValue(pos);
      this->WorldPosition->SetValue(world);
      // Only the display stamp advances although both values are new, so the next read keeps the
      // given pixels instead of recomputing them from the world position.
      this->DisplayPositionTime.Modified();
    }
  } else {
    // Without a renderer or placer the world position cannot be computed and keeps its old value.
    this->DisplayPosition->SetValue(pos);
    this->DisplayPositionTime.Modified();
  }
}

void vtkZeHandleRepresentation::GetDisplayPosition(double pos[3]) {
  // The overload without arguments refreshes the stored value first; its returned pointer is not
  // needed here.
  this->GetDisplayPosition();
  this->DisplayPosition->GetValue(pos);
}

double* vtkZeHandleRepresentation::GetDisplayPosition() {
  // The world position is the master; the window may also have been resized since.
  if (this->Renderer && (this->WorldPositionTime > this->DisplayPositionTime ||
                         (this->Renderer->GetVTKWindow() &&
                          this->Renderer->GetVTKWindow()->GetMTime() > this->BuildTime))) {
    // The result is whole pixels with z set to 0. The display stamp is left alone, so reads keep
    // recomputing while the world position is newer.
    int* p = this->WorldPosition->GetComputedDisplayValue(this->Renderer);
    this->DisplayPosition->SetValue(p[0], p[1], 0.0);
  }
  return this->DisplayPosition->GetValue();
}

void vtkZeHandleRepresentation::SetWorldPosition(double pos[3]) {
  // A position the placer rejects is dropped silently. Before a renderer is set, there is no such
  // test.
  if (this->Renderer && this->PointPlacer && !this->PointPlacer->ValidateWorldPosition(pos)) {
    return;
  }
  this->WorldPosition->SetValue(pos);
  this->WorldPositionTime.Modified();
}

void vtkZeHandleRepresentation::GetWorldPosition(double pos[3]) {
  this->WorldPosition->GetValue(pos);
}

double* vtkZeHandleRepresentation::GetWorldPosition() { return this->WorldPosition->GetValue(); }

// Accepts every position; a subclass can override it to restrict movement.
int vtkZeHandleRepresentation::CheckConstraint(vtkRenderer*, double[2]) { return 1; }

void vtkZeHandleRepresentation::ShallowCopy(vtkProp* prop) {
  if (auto* other = vtkZeHandleRepresentation::SafeDownCast(prop)) {
    this->SetTolerance(other->GetTolerance());
    this->SetActiveRepresentation(other->GetActiveRepresentation());
    this->SetConstrained(other->GetConstrained());
    // The placer is shared by reference, not duplicated. The two positions are not copied here.
    this->SetPointPlacer(other->GetPointPlacer());
  }
  this->Superclass::ShallowCopy(prop);
}

void vtkZeHandleRepresentation::SetRenderer(vtkRenderer* ren) {
  this->DisplayPosition->SetViewport(ren);
  this->WorldPosition->SetViewport(ren);
  // Must run before the conversion below, because SetDisplayPosition computes a world position
  // only when Renderer is set.
  this->Superclass::SetRenderer(ren);
  // A display position set before the renderer has no world position yet.
  if (this->DisplayPositionTime > this->WorldPositionTime) {
    double p[3];
    this->GetDisplayPosition(p);
    this->SetDisplayPosition(p);
  }
}

vtkMTimeType vtkZeHandleRepresentation::GetMTime() {
  // The coordinates are separate objects, so their times are included to make a moved handle count
  // as modified.
  return std::max({this->Superclass::GetMTime(), this->WorldPosition->GetMTime(),
                   this->DisplayPosition->GetMTime()});
}

void vtkZeHandleRepresentation::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  // Prints the stored values as they are, so the display position may lag behind the world
  // position.
  const double* d = this->DisplayPosition->GetValue();
  const double* w = this->WorldPosition->GetValue();
  os << indent << "Display Position: (" << d[0] << ", " << d[1] << ", " << d[2] << ")\n";
  os << indent << "World Position: (" << w[0] << ", " << w[1] << ", " << w[2] << ")\n";
  os << indent << "Constrained: " << (this->Constrained ? "On" : "Off") << "\n";
  os << indent << "Tolerance: " << this->Tolerance << "\n";
  os << indent << "Active Representation: " << (this->ActiveRepresentation ? "On" : "Off") << "\n";
  os << indent << "Point Placer:\n";
  if (this->PointPlacer) this->PointPlacer->PrintSelf(os, indent.GetNextIndent());
}
