/*
 * Runs the drawing and later editing of a three-point angle as a state machine. WidgetState goes
 * from Start through Define to Manipulate, and CurrentHandle tells which point is being placed: 1
 * for the vertex, 2 for the last point, -1 once the angle is finished. Clicks come in through
 * AddPointAction, which sets the point and then calls the step method that enables its handle and
 * moves the state on; MoveAction lets the open point follow the cursor in between. Dragged handles
 * are written back through AngleInteraction, so the rays follow them.
 */
#include "widgets/vtkZeAngleWidget.h"

#include <vtkAngleRepresentation3D.h>
#include <vtkCallbackCommand.h>
#include <vtkHandleRepresentation.h>
#include <vtkHandleWidget.h>
#include <vtkObjectFactory.h>
#include <vtkPolyData.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkWidgetCallbackMapper.h>
#include <vtkWidgetEvent.h>

#include "widgets/vtkAngleWidgetCallback.h"
#include "widgets/vtkZeAngleRepresentation2D.h"
#include "widgets/vtkZeWidgetEvents.h"

vtkStandardNewMacro(vtkZeAngleWidget);

vtkZeAngleWidget::vtkZeAngleWidget() {
  Point1Widget = vtkHandleWidget::New();
  CenterWidget = vtkHandleWidget::New();
  Point2Widget = vtkHandleWidget::New();
  vtkHandleWidget* handles[3] = {Point1Widget, CenterWidget, Point2Widget};
  for (int i = 0; i < 3; ++i) {
    handles[i]->SetParent(this);
    AngleWidgetCallback[i] = vtkAngleWidgetCallback::New();
    // The number is the point index used throughout this class: 0 for point 1, 1 for the vertex, 2
    // for point 2.
    AngleWidgetCallback[i]->HandleNumber = i;
    AngleWidgetCallback[i]->AngleWidget = this;
    for (unsigned long event : {vtkCommand::StartInteractionEvent, vtkCommand::InteractionEvent,
                                vtkCommand::EndInteractionEvent})
      handles[i]->AddObserver(event, AngleWidgetCallback[i], this->Priority);
  }
  this->CallbackMapper->SetCallbackMethod(vtkCommand::LeftButtonPressEvent,
                                          vtkWidgetEvent::AddPoint, this, AddPointAction);
  this->CallbackMapper->SetCallbackMethod(vtkCommand::MouseMoveEvent, vtkWidgetEvent::Move, this,
                                          MoveAction);
  this->CallbackMapper->SetCallbackMethod(vtkCommand::LeftButtonReleaseEvent,
                                          vtkWidgetEvent::EndSelect, this, EndSelectAction);
}

vtkZeAngleWidget::~vtkZeAngleWidget() {
  vtkHandleWidget* handles[3] = {Point1Widget, CenterWidget, Point2Widget};
  for (int i = 0; i < 3; ++i) {
    // The observer goes first, so nothing the handle still fires while being disabled reaches a
    // widget that is being destroyed. The handle is disabled before its reference is dropped.
    handles[i]->RemoveObserver(AngleWidgetCallback[i]);
    handles[i]->SetEnabled(0);
    handles[i]->Delete();
    AngleWidgetCallback[i]->Delete();
  }
}

void vtkZeAngleWidget::CreateDefaultRepresentation() {
  SetDefaultRepresentation<vtkZeAngleRepresentation2D>();
  // VTK creates only the handles that do not exist yet, so calling this again keeps the present
  // ones.
  if (vtkAngleRepresentation* rep = GetAngleRepresentation()) rep->InstantiateHandleRepresentation();
}

vtkAngleRepresentation* vtkZeAngleWidget::GetAngleRepresentation() {
  return vtkAngleRepresentation::SafeDownCast(this->WidgetRep);
}

vtkHandleWidget* vtkZeAngleWidget::HandleWidget(int index) {
  return HandlePart<vtkHandleWidget>(index, {Point1Widget, CenterWidget, Point2Widget});
}

vtkHandleRepresentation* vtkZeAngleWidget::HandleRepresentationOf(int index) {
  vtkAngleRepresentation* rep = GetAngleRepresentation();
  if (!rep) return nullptr;
  return HandlePart<vtkHandleRepresentation>(
      index, {rep->GetPoint1Representation(), rep->GetCenterRepresentation(),
              rep->GetPoint2Representation()});
}

void vtkZeAngleWidget::ShowPlaced(bool placed) {
  vtkAngleRepresentation* rep = GetAngleRepresentation();
  if (!rep) return;
  rep->SetRay1Visibility(placed);
  rep->SetRay2Visibility(placed);
  rep->SetArcVisibility(placed);
}

// The two representation families are cast separately because vtkZeAngleRepresentation declares
// these setters itself. vtkZeAngleRepresentation3D takes the second branch, as it derives from
// VTK's 3D class. Another index or representation changes nothing.
void vtkZeAngleWidget::SetWorldPoint(int handle, double pos[3]) {
  if (auto* ours = vtkZeAngleRepresentation::SafeDownCast(this->WidgetRep)) {
    if (handle == 0) ours->SetPoint1WorldPosition(pos);
    if (handle == 1) ours->SetCenterWorldPosition(pos);
    if (handle == 2) ours->SetPoint2WorldPosition(pos);
  } else if (auto* vtk3D = vtkAngleRepresentation3D::SafeDownCast(this->WidgetRep)) {
    if (handle == 0) vtk3D->SetPoint1WorldPosition(pos);
    if (handle == 1) vtk3D->SetCenterWorldPosition(pos);
    if (handle == 2) vtk3D->SetPoint2WorldPosition(pos);
  }
}

// The event goes out while CurrentHandle is still 0, and only then does it become 1. Listeners get
// its address, so they must read the number during the call.
void vtkZeAngleWidget::FirstPointPlaced() {
  CurrentHandle = 0;
  this->InvokeEvent(vtkCommand::PlacePointEvent, &CurrentHandle);
  GetAngleRepresentation()->Ray1VisibilityOn();
  EnableHandle(0);
  CurrentHandle = 1;
}

// From here moves carry point 2. The second ray and the arc are shown only now, because before
// this click they had no vertex of their own.
void vtkZeAngleWidget::CenterPlaced() {
  CurrentHandle = 2;
  EnableHandle(1);
  GetAngleRepresentation()->Ray2VisibilityOn();
  GetAngleRepresentation()->ArcVisibilityOn();
}

// State, handle and focus are settled and the representation is built before the events go out, so
// a listener finds a finished angle with a current label. ReleaseFocus pairs with the GrabFocus of
// the first click.
void vtkZeAngleWidget::LastPointPlaced() {
  WidgetState = Manipulate;
  EnableHandle(2);
  CurrentHandle = -1;
  this->ReleaseFocus();
  this->WidgetRep->BuildRepresentation();
  this->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
  this->InvokeEvent(vtkZeWidgetEvents::MeasureCompletedEvent, nullptr);
}

// Takes the same steps as the Start branch of AddPointAction, but with a given position instead of
// the interactor's. It neither renders nor sets the abort flag.
void vtkZeAngleWidget::StartAtDisplayPosition(const int position[2]) {
  if (WidgetState != Start || !GetAngleRepresentation()) return;
  this->GrabFocus(this->EventCallbackCommand);
  WidgetState = Define;
  this->InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
  double e[2] = {static_cast<double>(position[0]), static_cast<double>(position[1])};
  GetAngleRepresentation()->StartWidgetInteraction(e);
  FirstPointPlaced();
}

void vtkZeAngleWidget::InitializeFromPolyData(vtkPolyData* polyData) {
  vtkAngleRepresentation* rep = GetAngleRepresentation();
  // Tested before anything is touched. Points after the third are ignored.
  if (!polyData || polyData->GetNumberOfPoints() < 3 || !rep) {
    vtkWarningMacro(<< "An angle needs three points; the widget is left as it is");
    return;
  }
  double points[3][3];
  for (int i = 0; i < 3; ++i) polyData->GetPoint(i, points[i]);
  this->GrabFocus(this->EventCallbackCommand);
  // Follows the order of the clicks: each point is set before its handle is enabled, and the state
  // is Manipulate before the last handle is.
  SetWorldPoint(0, points[0]);
  rep->Ray1VisibilityOn();
  EnableHandle(0);
  SetWorldPoint(1, points[1]);
  EnableHandle(1);
  rep->Ray2VisibilityOn();
  rep->ArcVisibilityOn();
  SetWorldPoint(2, points[2]);
  WidgetState = Manipulate;
  EnableHandle(2);
  CurrentHandle = -1;
  this->ReleaseFocus();
  rep->BuildRepresentation();
  this->EventCallbackCommand->SetAbortFlag(1);
  this->Render();
}

void vtkZeAngleWidget::AddPointAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeAngleWidget*>(widget);
  double e[2] = {static_cast<double>(self->Interactor->GetEventPosition()[0]),
                 static_cast<double>(self->Interactor->GetEventPosition()[1])};
  vtkAngleRepresentation* rep = self->GetAngleRepresentation();
  if (self->WidgetState == Start) {
    self->GrabFocus(self->EventCallbackCommand);
    self->WidgetState = Define;
    self->InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
    rep->StartWidgetInteraction(e);
    self->FirstPointPlaced();
  } else if (self->WidgetState == Define) {
    // Unlike for the first point, this is sent before the point is set, with CurrentHandle at 1 or
    // 2.
    self->InvokeEvent(vtkCommand::PlacePointEvent, &self->CurrentHandle);
    // The else below matters: CenterPlaced raises CurrentHandle to 2, and a separate test would
    // end the angle on the same click.
    if (self->CurrentHandle == 1) {
      rep->CenterWidgetInteraction(e);
      self->CenterPlaced();
    } else if (self->CurrentHandle == 2) {
      // No position is set here: point 2 has been following the cursor through MoveAction.
      self->LastPointPlaced();
    }
  } else if (!self->PressInManipulate()) {
    // Returning without the abort flag lets other observers have the press.
    return;
  }
  self->EventCallbackCommand->SetAbortFlag(1);
  self->Render();
}

void vtkZeAngleWidget::MoveAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeAngleWidget*>(widget);
  if (self->WidgetState == Start) return;
  vtkAngleRepresentation* rep = self->GetAngleRepresentation();
  if (self->WidgetState == Define) {
    double e[2] = {static_cast<double>(self->Interactor->GetEventPosition()[0]),
                   static_cast<double>(self->Interactor->GetEventPosition()[1])};
    // VTK's CenterWidgetInteraction moves the vertex and point 2 together, WidgetInteraction point
    // 2 alone.
    if (self->CurrentHandle == 1)
      rep->CenterWidgetInteraction(e);
    else
      rep->WidgetInteraction(e);
    self->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
    self->EventCallbackCommand->SetAbortFlag(1);
  } else {
    // The handles have this widget as their parent and listen to it instead of the interactor, so
    // the move has to be passed on to them.
    self->InvokeEvent(vtkCommand::MouseMoveEvent, nullptr);
  }
  auto* rep2D = vtkZeAngleRepresentation2D::SafeDownCast(rep);
  // The 2D representation is drawn again only if a point has moved since the last render; the
  // others have no such flag and are drawn on every move.
  if (!rep2D || rep2D->GetNeedToRender()) {
    rep->BuildRepresentation();
    self->Render();
    if (rep2D) rep2D->ClearNeedToRender();
  }
}

void vtkZeAngleWidget::StartAngleInteraction() {
  this->Superclass::StartInteraction();
  this->InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
}

void vtkZeAngleWidget::AngleInteraction(int handle) {
  vtkAngleRepresentation* rep = GetAngleRepresentation();
  vtkHandleRepresentation* moved = HandleRepresentationOf(handle);
  if (!rep || !moved) return;
  double pos[3];
  moved->GetDisplayPosition(pos);
  // The handle is already there; going through the representation moves the ray ends with it and
  // marks the label as outdated.
  if (handle == 0) rep->SetPoint1DisplayPosition(pos);
  if (handle == 1) rep->SetCenterDisplayPosition(pos);
  if (handle == 2) rep->SetPoint2DisplayPosition(pos);
  this->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
}

void vtkZeAngleWidget::EndAngleInteraction() {
  this->Superclass::EndInteraction();
  // A finished drag does not send MeasureCompletedEvent; only LastPointPlaced does.
  this->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
}
