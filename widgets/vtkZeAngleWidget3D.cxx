/*
 * Draws the angle on surfaces: the click sequence is that of vtkZeAngleWidget, but each press
 * first picks the surface under the cursor. A hit is set as a world point; on a miss the first two
 * clicks fall back to the cursor's display position. The step methods, the states and the handling
 * of moves are inherited.
 */
#include "widgets/vtkZeAngleWidget3D.h"

#include <vtkCallbackCommand.h>
#include <vtkCellPicker.h>
#include <vtkHandleRepresentation.h>
#include <vtkObjectFactory.h>
#include <vtkPolyData.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkWidgetCallbackMapper.h>
#include <vtkWidgetEvent.h>

#include "widgets/MeasureSurfacePick.h"
#include "widgets/vtkZeAngleRepresentation3D.h"

vtkStandardNewMacro(vtkZeAngleWidget3D);

vtkZeAngleWidget3D::vtkZeAngleWidget3D() {
  Picker = vtkCellPicker::New();
  // The base constructor has already bound these two widget events; binding them again replaces
  // its methods with the 3D ones.
  this->CallbackMapper->SetCallbackMethod(vtkCommand::LeftButtonPressEvent,
                                          vtkWidgetEvent::AddPoint, this, AddPointAction3D);
  this->CallbackMapper->SetCallbackMethod(vtkCommand::LeftButtonReleaseEvent,
                                          vtkWidgetEvent::EndSelect, this, EndSelectAction3D);
}

vtkZeAngleWidget3D::~vtkZeAngleWidget3D() { Picker->Delete(); }

void vtkZeAngleWidget3D::CreateDefaultRepresentation() {
  // Must come first: the base method creates a 2D representation when none is set, and then only
  // has the handles left to make.
  SetDefaultRepresentation<vtkZeAngleRepresentation3D>();
  this->Superclass::CreateDefaultRepresentation();
}

// The callers use world only when this returns true.
bool vtkZeAngleWidget3D::Pick(double world[3]) {
  const int* e = this->Interactor->GetEventPosition();
  return PickSurfacePoint(this->Interactor, Picker, e[0], e[1], world);
}

void vtkZeAngleWidget3D::AngleInteraction(int handle) {
  vtkHandleRepresentation* moved = HandleRepresentationOf(handle);
  if (!moved) return;
  double world[3];
  // Passes the world point on, where the base class passes the display position, so the handle's
  // depth is kept.
  moved->GetWorldPosition(world);
  SetWorldPoint(handle, world);
  this->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
}

void vtkZeAngleWidget3D::AddPointAction3D(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeAngleWidget3D*>(widget);
  vtkAngleRepresentation* rep = self->GetAngleRepresentation();
  double e[2] = {static_cast<double>(self->Interactor->GetEventPosition()[0]),
                 static_cast<double>(self->Interactor->GetEventPosition()[1])};
  double picked[3];
  if (self->WidgetState == Start) {
    self->GrabFocus(self->EventCallbackCommand);
    self->WidgetState = Define;
    self->InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
    if (self->Pick(picked)) {
      // All three points start at the hit, so the rays have no length until the cursor moves.
      for (int i = 0; i < 3; ++i) self->SetWorldPoint(i, picked);
    } else {
      rep->StartWidgetInteraction(e);
    }
    self->FirstPointPlaced();
  } else if (self->WidgetState == Define) {
    self->InvokeEvent(vtkCommand::PlacePointEvent, &self->CurrentHandle);
    if (self->CurrentHandle == 1) {
      if (self->Pick(picked)) {
        self->SetWorldPoint(1, picked);
        // Point 2 starts from the vertex, as it does after CenterWidgetInteraction.
        self->SetWorldPoint(2, picked);
      } else {
        rep->CenterWidgetInteraction(e);
      }
      self->CenterPlaced();
    } else if (self->CurrentHandle == 2) {
      // On a miss point 2 stays where the last move left it, and the angle is finished all the
      // same.
      if (self->Pick(picked)) self->SetWorldPoint(2, picked);
      self->LastPointPlaced();
    }
  } else if (!self->PressInManipulate()) {
    return;
  }
  self->EventCallbackCommand->SetAbortFlag(1);
  self->Render();
}

void vtkZeAngleWidget3D::EndSelectAction3D(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeAngleWidget3D*>(widget);
  // LastPointPlaced sets CurrentHandle to -1, so the release that belongs to the third click ends
  // here.
  if (self->WidgetState != Manipulate || self->CurrentHandle < 0) return;
  double picked[3];
  // Done before FinishDrag, so the drag ends with the point already on the surface; on a miss it
  // stays where it was dragged.
  if (self->Pick(picked)) self->SetWorldPoint(self->CurrentHandle, picked);
  self->FinishDrag();
  self->GetAngleRepresentation()->BuildRepresentation();
  self->EventCallbackCommand->SetAbortFlag(1);
  self->Render();
}
