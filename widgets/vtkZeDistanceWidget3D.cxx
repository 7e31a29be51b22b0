/*
 * Turns mouse presses and releases into a distance whose points lie on the picked surface.
 * AddPointAction3D carries the widget from Start through Define to Manipulate, and
 * EndSelectAction3D finishes a later drag of one point. Both ask Pick for a world point and hand
 * it to SetWorldPoint, which writes it into the representation. CurrentHandle links the callbacks:
 * it names the point being placed or dragged, and -1 means none.
 */
#include "widgets/vtkZeDistanceWidget3D.h"

#include <vtkCallbackCommand.h>
#include <vtkCellPicker.h>
#include <vtkHandleRepresentation.h>
#include <vtkHandleWidget.h>
#include <vtkObjectFactory.h>
#include <vtkPolyData.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkWidgetCallbackMapper.h>
#include <vtkWidgetEvent.h>

#include "widgets/MeasureSurfacePick.h"
#include "widgets/vtkZeDistanceRepresentation3D.h"
#include "widgets/vtkZeWidgetEvents.h"

vtkStandardNewMacro(vtkZeDistanceWidget3D);

vtkZeDistanceWidget3D::vtkZeDistanceWidget3D() {
  Picker = vtkCellPicker::New();
  // No label handle here: the label is part of the representation.
  LabelWidget->RemoveObserver(LabelCallback);
  // With the pointer null, NumberOfHandleWidgets returns 2 instead of 3, so loops over that count
  // leave the label out.
  LabelWidget->Delete();
  LabelWidget = nullptr;
  // The mapper keeps one callback per widget event, so these two replace whatever the base class
  // bound to AddPoint and EndSelect.
  this->CallbackMapper->SetCallbackMethod(vtkCommand::LeftButtonPressEvent,
                                          vtkWidgetEvent::AddPoint, this, AddPointAction3D);
  this->CallbackMapper->SetCallbackMethod(vtkCommand::LeftButtonReleaseEvent,
                                          vtkWidgetEvent::EndSelect, this, EndSelectAction3D);
}

vtkZeDistanceWidget3D::~vtkZeDistanceWidget3D() { Picker->Delete(); }

void vtkZeDistanceWidget3D::CreateDefaultRepresentation() {
  // Must come before the superclass call, which would otherwise find no representation and create
  // the 2D one.
  SetDefaultRepresentation<vtkZeDistanceRepresentation3D>();
  this->Superclass::CreateDefaultRepresentation();
}

// Picks at the interactor's latest event position. The callers use world only when the result is
// true.
bool vtkZeDistanceWidget3D::Pick(double world[3]) {
  const int* e = this->Interactor->GetEventPosition();
  return PickSurfacePoint(this->Interactor, Picker, e[0], e[1], world);
}

// Handle 0 is point 1 and handle 1 is point 2; any other index, such as -1, changes nothing.
void vtkZeDistanceWidget3D::SetWorldPoint(int handle, double world[3]) {
  vtkZeDistanceRepresentation* rep = GetDistanceRepresentation();
  if (handle == 0) rep->SetPoint1WorldPosition(world);
  if (handle == 1) rep->SetPoint2WorldPosition(world);
}

// Copies the dragged handle's own position into the distance without a pick, so the point snaps to
// the surface only on release.
void vtkZeDistanceWidget3D::DistanceInteraction(int handle) {
  vtkHandleRepresentation* moved = HandleRepresentationOf(handle);
  if (!moved) return;
  double world[3];
  moved->GetWorldPosition(world);
  SetWorldPoint(handle, world);
}

void vtkZeDistanceWidget3D::AddPointAction3D(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeDistanceWidget3D*>(widget);
  vtkZeDistanceRepresentation* rep = self->GetDistanceRepresentation();
  double picked[3];
  if (self->WidgetState == Start) {
    self->GrabFocus(self->EventCallbackCommand);
    self->WidgetState = Define;
    self->InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
    rep->VisibilityOn();
    if (self->Pick(picked)) {
      // Both points start on the same spot, so the length is zero until point 2 moves.
      self->SetWorldPoint(0, picked);
      self->SetWorldPoint(1, picked);
    } else {
      double e[2] = {static_cast<double>(self->Interactor->GetEventPosition()[0]),
                     static_cast<double>(self->Interactor->GetEventPosition()[1])};
      rep->StartWidgetInteraction(e);
    }
    self->CurrentHandle = 0;
    self->InvokeEvent(vtkCommand::PlacePointEvent, &self->CurrentHandle);
  } else if (self->WidgetState == Define) {
    // A miss leaves point 2 where it was before the click.
    if (self->Pick(picked)) self->SetWorldPoint(1, picked);
    self->CurrentHandle = 1;
    self->InvokeEvent(vtkCommand::PlacePointEvent, &self->CurrentHandle);
    self->WidgetState = Manipulate;
    self->EnableHandles(true);
    // Reset only after PlacePointEvent, whose call data points at this member. The release of this
    // same click then finds -1 and does nothing.
    self->CurrentHandle = -1;
    self->ReleaseFocus();
    rep->BuildRepresentation();
    self->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
    self->InvokeEvent(vtkZeWidgetEvents::MeasureCompletedEvent, nullptr);
  } else if (!self->PressInManipulate()) {
    // Returning before the abort flag is set lets other observers receive the press.
    return;
  }
  self->EventCallbackCommand->SetAbortFlag(1);
  self->Render();
}

void vtkZeDistanceWidget3D::EndSelectAction3D(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeDistanceWidget3D*>(widget);
  if (self->WidgetState != Manipulate || self->CurrentHandle < 0) return;
  double picked[3];
  // Snaps while CurrentHandle still names the dragged point, hence before FinishDrag.
  if (self->Pick(picked)) self->SetWorldPoint(self->CurrentHandle, picked);
  self->FinishDrag();
  self->GetDistanceRepresentation()->BuildRepresentation();
  self->EventCallbackCommand->SetAbortFlag(1);
  self->Render();
}
