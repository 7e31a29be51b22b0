/*
 * Runs the drawing and editing of a two-point distance as a state machine: Start until the first
 * press, Define while the second point follows the mouse, Manipulate once both are set. Mouse
 * events reach static actions through the callback mapper, and the handle widgets report their
 * drags through callbacks that point back to this object. Positions go to the representation
 * first, which moves line and leader, and then InteractionEvent or PlacePointEvent goes out.
 * InitializeFromPolyData skips the drawing and enters Manipulate with stored points.
 */
#include "widgets/vtkZeDistanceWidget.h"

#include <vtkCallbackCommand.h>
#include <vtkHandleRepresentation.h>
#include <vtkHandleWidget.h>
#include <vtkObjectFactory.h>
#include <vtkPolyData.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkWidgetCallbackMapper.h>
#include <vtkWidgetEvent.h>

#include "widgets/vtkDistanceWidgetCallback.h"
#include "widgets/PressRouter.h"
#include "widgets/vtkZeDistanceRepresentation2D.h"
#include "widgets/vtkZeRoutedWidget.h"
#include "widgets/vtkZeWidgetEvents.h"

vtkStandardNewMacro(vtkZeDistanceWidget);

vtkZeDistanceWidget::vtkZeDistanceWidget() {
  Point1Widget = vtkHandleWidget::New();
  // A handle widget with a parent listens to that parent instead of the interactor, so this widget
  // sees mouse events first and decides what to pass on.
  Point1Widget->SetParent(this);
  Point2Widget = vtkHandleWidget::New();
  Point2Widget->SetParent(this);
  // The label listens to the interactor itself: it is dragged without the distance widget.
  // Its presses go through the router as the distance's own: a distance being drawn takes
  // its label, another tool in use leaves it still.
  LabelWidget = vtkZeRoutedWidget<vtkHandleWidget>::New();
  pressrouter::SetPressOwner(LabelWidget, static_cast<vtkInteractorObserver*>(this));

  DistanceWidgetCallback1 = vtkDistanceWidgetCallback::New();
  // Handle numbers follow CurrentHandle: 0 for the first point, 1 for the second.
  DistanceWidgetCallback1->HandleNumber = 0;
  DistanceWidgetCallback1->DistanceWidget = this;
  DistanceWidgetCallback2 = vtkDistanceWidgetCallback::New();
  DistanceWidgetCallback2->HandleNumber = 1;
  DistanceWidgetCallback2->DistanceWidget = this;
  for (auto [handle, callback] : {std::pair{Point1Widget, DistanceWidgetCallback1},
                                  std::pair{Point2Widget, DistanceWidgetCallback2}})
    for (unsigned long event : {vtkCommand::StartInteractionEvent, vtkCommand::InteractionEvent,
                                vtkCommand::EndInteractionEvent})
      handle->AddObserver(event, callback, this->Priority);

  LabelCallback = vtkCallbackCommand::New();
  // A plain pointer that holds no reference, which is why the destructor has to remove this
  // observer.
  LabelCallback->SetClientData(this);
  LabelCallback->SetCallback(vtkZeDistanceWidget::LabelMoved);
  LabelWidget->AddObserver(vtkCommand::InteractionEvent, LabelCallback, 0);

  // The actions are static because the mapper stores plain function pointers; each gets the widget
  // back as its argument.
  this->CallbackMapper->SetCallbackMethod(vtkCommand::LeftButtonPressEvent,
                                          vtkWidgetEvent::AddPoint, this, AddPointAction);
  this->CallbackMapper->SetCallbackMethod(vtkCommand::MouseMoveEvent, vtkWidgetEvent::Move, this,
                                          MoveAction);
  this->CallbackMapper->SetCallbackMethod(vtkCommand::LeftButtonReleaseEvent,
                                          vtkWidgetEvent::EndSelect, this, EndSelectAction);
}

vtkZeDistanceWidget::~vtkZeDistanceWidget() {
  // Observers go first, so nothing the handles send while being switched off reaches an object
  // being torn down.
  Point1Widget->RemoveObserver(DistanceWidgetCallback1);
  Point2Widget->RemoveObserver(DistanceWidgetCallback2);
  if (LabelWidget) LabelWidget->RemoveObserver(LabelCallback);
  // Switched off first, so that no renderer keeps a representation of a handle gone.
  for (vtkHandleWidget* handle : {Point1Widget, Point2Widget, LabelWidget}) {
    if (!handle) continue;
    handle->SetEnabled(0);
    handle->Delete();
  }
  DistanceWidgetCallback1->Delete();
  DistanceWidgetCallback2->Delete();
  LabelCallback->Delete();
}

void vtkZeDistanceWidget::CreateDefaultRepresentation() {
  SetDefaultRepresentation<vtkZeDistanceRepresentation2D>();
  // A new representation has only its prototype. Without this step the end points would have no
  // handles and setting their positions would do nothing.
  if (vtkZeDistanceRepresentation* rep = GetDistanceRepresentation())
    rep->InstantiateHandleRepresentation();
}

// Null when no representation is set or it is of another type.
vtkZeDistanceRepresentation* vtkZeDistanceWidget::GetDistanceRepresentation() {
  return vtkZeDistanceRepresentation::SafeDownCast(this->WidgetRep);
}

// The order here must match HandleRepresentationOf, so that one index names a widget and its own
// representation: first point, second point, label.
vtkHandleWidget* vtkZeDistanceWidget::HandleWidget(int index) {
  return HandlePart<vtkHandleWidget>(index, {Point1Widget, Point2Widget, LabelWidget});
}

vtkHandleRepresentation* vtkZeDistanceWidget::HandleRepresentationOf(int index) {
  vtkZeDistanceRepresentation* rep = GetDistanceRepresentation();
  if (!rep) return nullptr;
  // The last entry is null for a representation that draws its label itself.
  return HandlePart<vtkHandleRepresentation>(
      index, {rep->GetPoint1Representation(), rep->GetPoint2Representation(),
              rep->GetTextRepresentation()});
}

void vtkZeDistanceWidget::ShowPlaced(bool placed) {
  if (this->WidgetRep) this->WidgetRep->SetVisibility(placed);
}

// Expects a representation to be set. The focus is taken so that the moves and the second press
// come to this widget, and the state is already Define when observers hear StartInteractionEvent.
void vtkZeDistanceWidget::PlaceFirstPoint(int x, int y) {
  this->GrabFocus(this->EventCallbackCommand);
  WidgetState = Define;
  this->InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
  vtkZeDistanceRepresentation* rep = GetDistanceRepresentation();
  rep->VisibilityOn();
  double pos[3] = {static_cast<double>(x), static_cast<double>(y), 0};
  rep->SetPoint1DisplayPosition(pos);
  // The second point starts on the first, so the length is zero until the mouse moves.
  rep->SetPoint2DisplayPosition(pos);
  CurrentHandle = 0;
  // Observers receive the address of the index and can read from it which point was placed.
  this->InvokeEvent(vtkCommand::PlacePointEvent, &CurrentHandle);
}

void vtkZeDistanceWidget::StartAtDisplayPosition(const int position[2]) {
  // Works only from Start: a distance being drawn or already placed is not restarted.
  if (WidgetState != Start || !GetDistanceRepresentation()) return;
  PlaceFirstPoint(position[0], position[1]);
}

void vtkZeDistanceWidget::InitializeFromPolyData(vtkPolyData* polyData) {
  vtkZeDistanceRepresentation* rep = GetDistanceRepresentation();
  // Everything is checked before anything changes, so a refused input leaves points, state and
  // focus alone. Points after the first two are ignored.
  if (!polyData || polyData->GetNumberOfPoints() < 2 || !rep) {
    vtkWarningMacro(<< "A distance needs two points; the widget is left as it is");
    return;
  }
  double p1[3];
  double p2[3];
  polyData->GetPoint(0, p1);
  polyData->GetPoint(1, p2);
  this->GrabFocus(this->EventCallbackCommand);
  rep->VisibilityOn();
  rep->SetPoint1WorldPosition(p1);
  rep->SetPoint2WorldPosition(p2);
  // A project is loaded into views not yet on screen: the label waits for its view's frame.
  if (auto* rep2D = vtkZeDistanceRepresentation2D::SafeDownCast(rep))
    rep2D->PlaceLabelAtMiddleWhenDrawn();
  // Loaded points go straight to Manipulate without the placing and completion events that
  // AddPointAction sends for a drawn distance.
  WidgetState = Manipulate;
  EnableHandles(true);
  CurrentHandle = -1;
  this->ReleaseFocus();
  rep->BuildRepresentation();
  this->EventCallbackCommand->SetAbortFlag(1);
  this->Render();
}

void vtkZeDistanceWidget::AddPointAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeDistanceWidget*>(widget);
  const int x = self->Interactor->GetEventPosition()[0];
  const int y = self->Interactor->GetEventPosition()[1];
  vtkZeDistanceRepresentation* rep = self->GetDistanceRepresentation();
  if (self->WidgetState == Start) {
    self->PlaceFirstPoint(x, y);
  } else if (self->WidgetState == Define) {
    // Set before PlacePointEvent, which passes its address; afterwards it returns to -1, meaning
    // that no point is being placed.
    self->CurrentHandle = 1;
    double pos[3] = {static_cast<double>(x), static_cast<double>(y), 0};
    rep->SetPoint2DisplayPosition(pos);
    double p1[3];
    rep->GetPoint1DisplayPosition(p1);
    if (auto* rep2D = vtkZeDistanceRepresentation2D::SafeDownCast(rep)) {
      // Presses at (100, 50) and (300, 150) put the label at (200, 100). Other representations
      // position their label themselves.
      double middle[3] = {(p1[0] + pos[0]) / 2, (p1[1] + pos[1]) / 2, 0};
      rep2D->SetLabelDisplayPosition(middle);
    }
    self->InvokeEvent(vtkCommand::PlacePointEvent, &self->CurrentHandle);
    // PlacePointEvent still goes out in Define; the two events below follow once the state is
    // Manipulate and the handles are on.
    self->WidgetState = Manipulate;
    self->EnableHandles(true);
    self->CurrentHandle = -1;
    self->ReleaseFocus();
    // Distance is refreshed only by a build, so this has to precede the closing events for their
    // observers to read the final length.
    rep->BuildRepresentation();
    self->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
    self->InvokeEvent(vtkZeWidgetEvents::MeasureCompletedEvent, nullptr);
  } else if (!self->PressInManipulate()) {
    return;  // not ours: the view's own interaction gets the press
  }
  // Stops observers of lower priority, such as the interactor style, from also acting on this
  // press.
  self->EventCallbackCommand->SetAbortFlag(1);
  self->Render();
}

void vtkZeDistanceWidget::MoveAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeDistanceWidget*>(widget);
  // Before the first point, moves are left to others: no abort flag and no render.
  if (self->WidgetState == Start) return;
  vtkZeDistanceRepresentation* rep = self->GetDistanceRepresentation();
  if (self->WidgetState == Define) {
    double pos[3] = {static_cast<double>(self->Interactor->GetEventPosition()[0]),
                     static_cast<double>(self->Interactor->GetEventPosition()[1]), 0};
    rep->SetPoint2DisplayPosition(pos);
    if (auto* rep2D = vtkZeDistanceRepresentation2D::SafeDownCast(rep)) {
      // While drawing, the label rides with the mouse; the second press moves it to the middle.
      rep2D->SetLabelDisplayPosition(pos);
      rep2D->UpdateLeaderLine();
    }
    self->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
    self->EventCallbackCommand->SetAbortFlag(1);
  } else {
    // The point handles listen to this widget, so the move is sent on for them to hover or drag.
    self->InvokeEvent(vtkCommand::MouseMoveEvent, nullptr);
  }
  // The build comes after the events, so a point changed by an observer or a handle is measured
  // and drawn in the same render.
  rep->BuildRepresentation();
  self->Render();
}

void vtkZeDistanceWidget::LabelMoved(vtkObject*, unsigned long, void* clientData, void*) {
  auto* self = static_cast<vtkZeDistanceWidget*>(clientData);
  // The cast yields null for a representation without a leader, and then there is nothing to
  // update.
  if (auto* rep = vtkZeDistanceRepresentation2D::SafeDownCast(self->WidgetRep))
    rep->UpdateLeaderLine();
}

void vtkZeDistanceWidget::StartDistanceInteraction() {
  this->Superclass::StartInteraction();
  // Sent from this widget as well, so observers can follow a handle drag without knowing the
  // handles; EndDistanceInteraction closes the pair.
  this->InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
}

void vtkZeDistanceWidget::DistanceInteraction(int handle) {
  vtkZeDistanceRepresentation* rep = GetDistanceRepresentation();
  if (!rep) return;
  double pos[3];
  if (handle == 0) {
    // The handle has already moved itself. Passing its position through the setter runs
    // PointMoved, which brings the line and leader along.
    rep->GetPoint1Representation()->GetDisplayPosition(pos);
    rep->SetPoint1DisplayPosition(pos);
  } else {
    rep->GetPoint2Representation()->GetDisplayPosition(pos);
    rep->SetPoint2DisplayPosition(pos);
  }
  this->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
}

void vtkZeDistanceWidget::EndDistanceInteraction() {
  this->Superclass::EndInteraction();
  // Ends an edit only: no MeasureCompletedEvent is sent here, unlike after the second press of a
  // drawing.
  this->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
}
