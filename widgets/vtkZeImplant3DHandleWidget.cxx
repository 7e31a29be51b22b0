/*
 * Turns a double click on the handle into a toggled selection. ClickAction arms on one press and
 * starts an interaction on a later press that the interactor counts as a repeat; EndAction
 * completes it on release, flips Selected and keeps or drops the highlight. WidgetState links the
 * two: a release counts only while it is Active.
 */
#include "widgets/vtkZeImplant3DHandleWidget.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkHandleRepresentation.h>
#include <vtkObjectFactory.h>
#include <vtkPointHandleRepresentation3D.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkWidgetCallbackMapper.h>
#include <vtkWidgetEvent.h>

#include "widgets/PressRouter.h"

vtkStandardNewMacro(vtkZeImplant3DHandleWidget);

vtkZeImplant3DHandleWidget::vtkZeImplant3DHandleWidget() {
  this->Priority = 1.0f;
  // Middle and right presses and moves do nothing; every release may end an interaction.
  this->CallbackMapper->SetCallbackMethod(vtkCommand::LeftButtonPressEvent, vtkWidgetEvent::Select,
                                          this, ClickAction);
  this->CallbackMapper->SetCallbackMethod(vtkCommand::LeftButtonReleaseEvent,
                                          vtkWidgetEvent::EndSelect, this, EndAction);
  this->CallbackMapper->SetCallbackMethod(vtkCommand::MiddleButtonReleaseEvent,
                                          vtkWidgetEvent::EndTranslate, this, EndAction);
  this->CallbackMapper->SetCallbackMethod(vtkCommand::RightButtonReleaseEvent,
                                          vtkWidgetEvent::EndScale, this, EndAction);
}

vtkZeImplant3DHandleWidget::~vtkZeImplant3DHandleWidget() = default;

void vtkZeImplant3DHandleWidget::CreateDefaultRepresentation() {
  if (!this->WidgetRep) {
    vtkNew<vtkPointHandleRepresentation3D> rep;
    this->SetWidgetRepresentation(rep);
  }
}

void vtkZeImplant3DHandleWidget::SetCursor(int state) {
  if (this->ManagesCursor) {
    this->RequestCursorShape(state == 0 ? VTK_CURSOR_DEFAULT : VTK_CURSOR_HAND);
  }
}

// Sends no event and does not render; an armed click stays armed.
void vtkZeImplant3DHandleWidget::ResetWidgetState() {
  this->Selected = false;
  if (this->WidgetRep) {
    this->WidgetRep->Highlight(0);
  }
}

void vtkZeImplant3DHandleWidget::ClickAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeImplant3DHandleWidget*>(widget);
  const int x = self->Interactor->GetEventPosition()[0];
  const int y = self->Interactor->GetEventPosition()[1];
  // A hidden implant is not there to be clicked; VTK's polygonal handle would also show
  // itself again to be picked.
  if (!self->WidgetRep->GetVisibility()) {
    return;
  }
  if (self->WidgetRep->ComputeInteractionState(x, y) == 0) {
    return;
  }
  pressrouter::KeepPress(self);
  // A press with repeat count 0 arms, and the next one on the handle with count 1 gets past this
  // test. A repeat that finds nothing armed, as when the first click fell beside the handle, only
  // arms.
  if (!self->ClickArmed || self->Interactor->GetRepeatCount() == 0) {
    self->ClickArmed = 1;
    return;
  }
  self->ClickArmed = 0;
  // A widget with a parent leaves the focus alone here.
  if (!self->Parent) {
    self->GrabFocus(self->EventCallbackCommand);
  }
  double eventPos[2] = {static_cast<double>(x), static_cast<double>(y)};
  self->WidgetRep->StartWidgetInteraction(eventPos);
  self->WidgetState = Active;
  self->HandleRep()->SetInteractionState(vtkHandleRepresentation::Selecting);
  self->StartDrag();
}

void vtkZeImplant3DHandleWidget::EndAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeImplant3DHandleWidget*>(widget);
  // The release of the arming press ends here, since only the starting press sets Active.
  if (self->WidgetState != Active) {
    return;
  }
  self->WidgetState = Start;
  // Toggled before FinishDrag, so that whoever is told of the end reads the new selection.
  self->Selected = !self->Selected;
  if (!self->Selected) {
    self->WidgetRep->Highlight(0);  // a selection keeps the highlight of the start
  }
  self->FinishDrag();
}
