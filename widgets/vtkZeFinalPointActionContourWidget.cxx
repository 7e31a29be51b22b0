/*
 * Lets a curve grow node by node on left presses and ends it on a right press, without a click
 * ever closing it into a loop. SelectAction and AddFinalPointAction both add nodes through
 * AddNodeAtEvent, which moves the state from Start to Define. The right press moves it to
 * Manipulate, where left presses drag nodes or insert them. EndSelectAction passes a release on to
 * VTK only when an operation is running.
 */
#include "widgets/vtkZeFinalPointActionContourWidget.h"

#include <vtkCallbackCommand.h>
#include <vtkContourRepresentation.h>
#include <vtkEvent.h>
#include <vtkObjectFactory.h>
#include <vtkPolyData.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkWidgetCallbackMapper.h>
#include <vtkWidgetEvent.h>
#include <vtkWidgetEventTranslator.h>
#include <vtkWidgetRepresentation.h>

#include "widgets/PressRouter.h"
#include "widgets/vtkZeWidgetEvents.h"

vtkStandardNewMacro(vtkZeFinalPointActionContourWidget);

vtkZeFinalPointActionContourWidget::vtkZeFinalPointActionContourWidget() {
  pressrouter::RoutePresses(this, this->EventCallbackCommand);
  // VTK's actions add nodes that may close the loop and ask for locator rebuilds; this
  // widget's own take those widget events. The translations stay VTK's.
  this->CallbackMapper->SetCallbackMethod(vtkCommand::LeftButtonPressEvent, vtkWidgetEvent::Select,
                                          this, vtkZeFinalPointActionContourWidget::SelectAction);
  this->CallbackMapper->SetCallbackMethod(vtkCommand::RightButtonPressEvent,
                                          vtkWidgetEvent::AddFinalPoint, this,
                                          vtkZeFinalPointActionContourWidget::AddFinalPointAction);
  // All three buttons' releases end in the same method, so its check for a running operation
  // covers drag, shift and scale alike.
  this->CallbackMapper->SetCallbackMethod(vtkCommand::LeftButtonReleaseEvent,
                                          vtkWidgetEvent::EndSelect, this,
                                          vtkZeFinalPointActionContourWidget::EndSelectAction);
  this->CallbackMapper->SetCallbackMethod(vtkCommand::MiddleButtonReleaseEvent,
                                          vtkWidgetEvent::EndTranslate, this,
                                          vtkZeFinalPointActionContourWidget::EndSelectAction);
  this->CallbackMapper->SetCallbackMethod(vtkCommand::RightButtonReleaseEvent,
                                          vtkWidgetEvent::EndScale, this,
                                          vtkZeFinalPointActionContourWidget::EndSelectAction);
  // The arguments must match the binding made by VTK's constructor, otherwise nothing is removed.
  this->EventTranslator->RemoveTranslation(vtkCommand::KeyPressEvent, vtkEvent::NoModifier, 8, 1,
                                           "BackSpace");
}

vtkZeFinalPointActionContourWidget::~vtkZeFinalPointActionContourWidget() = default;

void vtkZeFinalPointActionContourWidget::Initialize(vtkPolyData* polyData, int state,
                                                    vtkIdList* idList) {
  // Poly data without points (a damaged or missing member) would crash VTK's placing: it
  // clears the curve as null does.
  if (polyData && polyData->GetNumberOfPoints() == 0) polyData = nullptr;
  // Placing the nodes needs the representation's renderer: without one VTK would crash.
  if (polyData && this->WidgetRep && !this->WidgetRep->GetRenderer()) {
    // Null poly data skips this check, since clearing the curve places no nodes.
    vtkErrorMacro("Cannot initialize the curve: its representation has no renderer");
    return;
  }
  // VTK's Initialize reports a disabled widget and then carries on regardless; the CT page
  // initialises its curve widgets while they are off.
  const int enabled = this->Enabled;
  // The member is written directly because SetEnabled would really switch the widget on, with its
  // observers and events. The old value returns right after the call.
  this->Enabled = 1;
  this->Superclass::Initialize(polyData, state, idList);
  this->Enabled = enabled;
}

// Adds one node or changes nothing: if the representation refuses the position, the state,
// visibility and abort flag stay as they were.
void vtkZeFinalPointActionContourWidget::AddNodeAtEvent() {
  const int x = this->Interactor->GetEventPosition()[0];
  const int y = this->Interactor->GetEventPosition()[1];
  vtkContourRepresentation* rep = this->GetContourRepresentation();
  // With two or more nodes present, the first must have a display position, otherwise the click is
  // dropped with an error.
  if (rep->GetNumberOfNodes() > 1) {
    double first[2];
    if (!rep->GetNthNodeDisplayPosition(0, first)) {
      vtkErrorMacro("Can't get first node display position!");
      return;
    }
  }
  if (rep->AddNodeAtDisplayPosition(x, y)) {
    // Checked before the state changes, so StartInteractionEvent is sent once per curve, even when
    // the first click adds two nodes.
    if (this->WidgetState == vtkContourWidget::Start) {
      this->InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
    }
    this->WidgetState = vtkContourWidget::Define;
    rep->VisibilityOn();
    this->EventCallbackCommand->SetAbortFlag(1);
    this->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
  }
}

void vtkZeFinalPointActionContourWidget::SelectAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeFinalPointActionContourWidget*>(widget);
  vtkContourRepresentation* rep = self->GetContourRepresentation();
  const int x = self->Interactor->GetEventPosition()[0];
  const int y = self->Interactor->GetEventPosition()[1];
  double position[2] = {static_cast<double>(x), static_cast<double>(y)};

  // Freehand drawing stops at each press and resumes below only when the press adds to an
  // unfinished curve.
  if (self->ContinuousDraw) self->ContinuousActive = 0;

  if (self->WidgetState != vtkContourWidget::Manipulate) {
    // Following the cursor, the first click adds two nodes: the second one follows it.
    if ((self->FollowCursor || self->ContinuousDraw) && rep->GetNumberOfNodes() == 0) {
      self->AddNodeAtEvent();
    }
    self->AddNodeAtEvent();
    // In Manipulate a node under the cursor takes precedence; only without one is a node inserted
    // on the contour.
    if (self->ContinuousDraw) self->ContinuousActive = 1;
  } else if (rep->ActivateNode(x, y)) {
    self->vtkAbstractWidget::StartInteraction();
    self->InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
    self->StartInteraction();
    // The operation is set before the interaction starts. Being other than Inactive, it also lets
    // EndSelectAction end the drag on release.
    rep->SetCurrentOperationToTranslate();
    rep->StartWidgetInteraction(position);
    self->EventCallbackCommand->SetAbortFlag(1);
  } else if (rep->AddNodeOnContour(x, y)) {
    // Activating the inserted node lets the same press go on to drag it. A press that hits neither
    // node nor contour leaves the abort flag unset.
    if (rep->ActivateNode(x, y)) {
      rep->SetCurrentOperationToTranslate();
      rep->StartWidgetInteraction(position);
    }
    self->EventCallbackCommand->SetAbortFlag(1);
  }

  // Renders only on the representation's request, then clears the request so that it is not served
  // twice.
  if (rep->GetNeedToRender()) {
    self->Render();
    rep->NeedToRenderOff();
  }
}

void vtkZeFinalPointActionContourWidget::AddFinalPointAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeFinalPointActionContourWidget*>(widget);
  vtkContourRepresentation* rep = self->GetContourRepresentation();
  // A right press before the first node, or after the curve is finished, ends nothing, so the two
  // closing events are not repeated.
  if (self->WidgetState != vtkContourWidget::Manipulate && rep->GetNumberOfNodes() >= 1) {
    // In FollowCursor and ContinuousDraw the last node is already there.
    if (!self->FollowCursor && !self->ContinuousDraw) self->AddNodeAtEvent();
    if (self->ContinuousDraw) self->ContinuousActive = 0;
    // Has to follow AddNodeAtEvent, which sets Define, and precede the events, so observers
    // already see a finished curve. If the last node was refused, the curve ends with the nodes it
    // has.
    self->WidgetState = vtkContourWidget::Manipulate;
    self->EventCallbackCommand->SetAbortFlag(1);
    self->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
    self->InvokeEvent(vtkZeWidgetEvents::CurveCompletedEvent, nullptr);
  }
  if (rep->GetNeedToRender()) {
    self->Render();
    rep->NeedToRenderOff();
  }
}

void vtkZeFinalPointActionContourWidget::EndSelectAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeFinalPointActionContourWidget*>(widget);
  // VTK's own action would run its end-of-drag work even though nothing was dragged. A release
  // without an operation therefore only stops freehand drawing.
  if (self->GetContourRepresentation()->GetCurrentOperation() ==
      vtkContourRepresentation::Inactive) {
    if (self->ContinuousDraw) self->ContinuousActive = 0;
    return;
  }
  vtkContourWidget::EndSelectAction(widget);
}

void vtkZeFinalPointActionContourWidget::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
}
