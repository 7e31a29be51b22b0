/*
 * Turns mouse events into placing and dragging the representation's current handle on a surface. A
 * left press asks the representation for its state: 3 places the handle on a mesh vertex first,
 * and 3 and 4 both go on to a drag. While WidgetState is Active, each move picks the surface again
 * and passes the world point on; a release returns to Start. SurfacePicker is shared by press and
 * move, so its results must be read before the next pick.
 */
#include "widgets/vtkZeAlignHandleWidget.h"

#include <vtkCallbackCommand.h>
#include <vtkCellPicker.h>
#include <vtkCommand.h>
#include <vtkDataSet.h>
#include <vtkMatrix4x4.h>
#include <vtkObjectFactory.h>
#include <vtkProp3D.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkWidgetCallbackMapper.h>
#include <vtkWidgetEvent.h>

#include "widgets/vtkZeAlignHandleRepresentation.h"

vtkStandardNewMacro(vtkZeAlignHandleWidget);

vtkZeAlignHandleWidget::vtkZeAlignHandleWidget() {
  // Middle and right presses are bound to nothing; every release ends a drag.
  this->CallbackMapper->SetCallbackMethod(vtkCommand::LeftButtonPressEvent, vtkWidgetEvent::Select,
                                          this, SelectAction);
  this->CallbackMapper->SetCallbackMethod(vtkCommand::LeftButtonReleaseEvent,
                                          vtkWidgetEvent::EndSelect, this, EndAction);
  this->CallbackMapper->SetCallbackMethod(vtkCommand::MiddleButtonReleaseEvent,
                                          vtkWidgetEvent::EndTranslate, this, EndAction);
  this->CallbackMapper->SetCallbackMethod(vtkCommand::RightButtonReleaseEvent,
                                          vtkWidgetEvent::EndScale, this, EndAction);
  this->CallbackMapper->SetCallbackMethod(vtkCommand::MouseMoveEvent, vtkWidgetEvent::Move, this,
                                          MoveAction);
}

vtkZeAlignHandleWidget::~vtkZeAlignHandleWidget() = default;

void vtkZeAlignHandleWidget::SetRepresentation(vtkZeAlignHandleRepresentation* rep) {
  this->SetWidgetRepresentation(rep);
}

vtkZeAlignHandleRepresentation* vtkZeAlignHandleWidget::GetAlignRepresentation() {
  // Null if the widget was given another kind of representation, which is why SelectAction checks
  // it.
  return vtkZeAlignHandleRepresentation::SafeDownCast(this->WidgetRep);
}

void vtkZeAlignHandleWidget::CreateDefaultRepresentation() {
  if (!this->WidgetRep) {
    vtkNew<vtkZeAlignHandleRepresentation> rep;
    this->SetWidgetRepresentation(rep);
  }
}

bool vtkZeAlignHandleWidget::PickSurface(int x, int y) {
  vtkRenderer* renderer = this->Interactor->FindPokedRenderer(x, y);
  return renderer && this->SurfacePicker->Pick(x, y, 0, renderer) != 0;
}

void vtkZeAlignHandleWidget::SelectAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeAlignHandleWidget*>(widget);
  vtkZeAlignHandleRepresentation* rep = self->GetAlignRepresentation();
  const int x = self->Interactor->GetEventPosition()[0];
  const int y = self->Interactor->GetEventPosition()[1];
  const int state = self->WidgetRep->ComputeInteractionState(x, y);
  if (!rep || (state != 3 && state != 4)) {
    return;  // no current handle, or beside it: the press goes on to the other observers
  }
  if (state == 3) {
    if (!self->PickSurface(x, y)) {
      return;
    }
    // The picker reports -1 when it has no point, and GetPoint must not be called with that.
    const vtkIdType pointId = self->SurfacePicker->GetPointId();
    vtkDataSet* data = self->SurfacePicker->GetDataSet();
    if (pointId < 0 || !data) {
      return;
    }
    // The vertex in world coordinates: the picked surface may have been moved by its actor.
    double vertex[4] = {0, 0, 0, 1};
    data->GetPoint(pointId, vertex);
    if (vtkProp3D* prop = self->SurfacePicker->GetProp3D()) {
      // The fourth component is 1 so that the actor's translation applies: moved by (5, 0, 0), the
      // vertex (1, 2, 3) becomes (6, 2, 3).
      prop->GetMatrix()->MultiplyPoint(vertex, vertex);
    }
    rep->PlaceHandle(vertex);
    self->InvokeEvent(vtkCommand::PlacePointEvent, nullptr);
  }
  if (!self->Parent) {
    // Sends the interactor's events to this widget for the length of the drag; a child widget gets
    // its events from the parent instead.
    self->GrabFocus(self->EventCallbackCommand);
  }
  double eventPos[2] = {static_cast<double>(x), static_cast<double>(y)};
  rep->StartWidgetInteraction(eventPos);
  self->WidgetState = Active;
  // Forced to 4 because StartWidgetInteraction picks again and may have set 0: a new handle sits
  // on a vertex, which on a coarse mesh can be far from the pointer. In state 0 the drag would not
  // move it.
  rep->SetInteractionState(4);
  self->StartDrag();
}

void vtkZeAlignHandleWidget::EndAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeAlignHandleWidget*>(widget);
  // Releases also arrive when no drag is running, such as after a press beside the handle.
  if (self->WidgetState != Active) {
    return;
  }
  self->WidgetState = Start;
  self->WidgetRep->Highlight(0);
  self->FinishDrag();
}

void vtkZeAlignHandleWidget::MoveAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeAlignHandleWidget*>(widget);
  const int x = self->Interactor->GetEventPosition()[0];
  const int y = self->Interactor->GetEventPosition()[1];
  if (self->WidgetState == Active) {
    if (!self->PickSurface(x, y)) {
      return;  // over empty background the handle stays on its last surface point
    }
    double picked[3];
    self->SurfacePicker->GetPickPosition(picked);
    self->WidgetRep->WidgetInteraction(picked);
    // Stops observers of lower priority, such as a camera style, from also acting on this move.
    self->EventCallbackCommand->SetAbortFlag(1);
    self->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
    self->Render();
    return;
  }
  // Read first, because ComputeInteractionState overwrites it. A change such as 0 to 4 means the
  // pointer reached the handle, which needs a render only when the active representation shows and
  // hides it.
  const int before = self->WidgetRep->GetInteractionState();
  const int now = self->WidgetRep->ComputeInteractionState(x, y);
  self->SetCursor(now);
  if (self->HandleRep()->GetActiveRepresentation() && now != before) {
    self->Render();
  }
}
