/*
 * Turns left presses, mouse moves and releases into the drawing and dragging of one note.
 * WidgetState decides what an event means, while the representation's own InteractionState decides
 * whether its points are rebuilt or shifted, so the two must be switched together. Drawing runs
 * from Start through Define to Manipulate, and each drag goes from Manipulate to Moving and back.
 * Without a representation of the expected type the actions do nothing.
 */
#include "widgets/vtkZeNoteShapeWidget.h"

#include <vtkCellPicker.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkWidgetCallbackMapper.h>
#include <vtkWidgetEvent.h>

#include <cmath>

#include "widgets/PressRouter.h"
#include "widgets/vtkZeNoteShapeRepresentation.h"
#include "widgets/vtkZeWidgetEvents.h"

vtkStandardNewMacro(vtkZeNoteShapeWidget);

namespace {
constexpr int kHandCursor = 9;
/// Display pixels a click may move between its press and its release.
constexpr double kClickSlack = 2;
}

vtkZeNoteShapeWidget::vtkZeNoteShapeWidget() {
  pressrouter::RoutePresses(this, this->EventCallbackCommand);
  Picker = vtkCellPicker::New();
  this->CallbackMapper->SetCallbackMethod(vtkCommand::LeftButtonPressEvent,
                                          vtkWidgetEvent::AddPoint, this, AddPointAction);
  this->CallbackMapper->SetCallbackMethod(vtkCommand::MouseMoveEvent, vtkWidgetEvent::Move, this,
                                          MoveAction);
  this->CallbackMapper->SetCallbackMethod(vtkCommand::LeftButtonReleaseEvent,
                                          vtkWidgetEvent::EndSelect, this, EndSelectAction);
}

vtkZeNoteShapeWidget::~vtkZeNoteShapeWidget() { Picker->Delete(); }

void vtkZeNoteShapeWidget::CreateDefaultRepresentation() {
  if (this->WidgetRep) return;
  vtkZeNoteShapeRepresentation* rep = vtkZeNoteShapeRepresentation::New();
  this->SetWidgetRepresentation(rep);
  // The widget holds its own reference by now, so the local one is released.
  rep->Delete();
}

void vtkZeNoteShapeWidget::SetRepresentation(vtkZeNoteShapeRepresentation* rep) {
  this->SetWidgetRepresentation(rep);
}

vtkZeNoteShapeRepresentation* vtkZeNoteShapeWidget::GetNoteRepresentation() {
  return vtkZeNoteShapeRepresentation::SafeDownCast(this->WidgetRep);
}

// Does what a press in the Start state does, for a caller that already has the position. The start
// is kept in display pixels as well, because the release is compared with it.
void vtkZeNoteShapeWidget::StartAtDisplayPosition(double x, double y) {
  vtkZeNoteShapeRepresentation* rep = GetNoteRepresentation();
  if (!rep) return;
  double e[2] = {x, y};
  rep->StartWidgetInteraction(e);
  StartDisplay[0] = x;
  StartDisplay[1] = y;
  WidgetState = Define;
}

void vtkZeNoteShapeWidget::InitializeFromPolyData(vtkPolyData* polyData) {
  vtkZeNoteShapeRepresentation* rep = GetNoteRepresentation();
  if (!rep) return;
  rep->SetShapePoints(polyData);
  // Goes straight to the finished state, so loading a note sends no MeasureCompletedEvent.
  WidgetState = Manipulate;
}

void vtkZeNoteShapeWidget::AddPointAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeNoteShapeWidget*>(widget);
  vtkZeNoteShapeRepresentation* rep = self->GetNoteRepresentation();
  if (!rep) return;
  const int* position = self->Interactor->GetEventPosition();
  double e[2] = {static_cast<double>(position[0]), static_cast<double>(position[1])};
  // A press during Define matches neither branch: in a two-click drawing it is the second release
  // that ends the note.
  if (self->WidgetState == Start) {
    rep->StartWidgetInteraction(e);
    self->StartDisplay[0] = e[0];
    self->StartDisplay[1] = e[1];
    self->WidgetState = Define;
  } else if (self->WidgetState == Manipulate &&
             rep->GetInteractionState() == vtkZeNoteShapeRepresentation::Inside) {
    // Inside comes from the last mouse move in Manipulate; the press itself does no hit test.
    self->WidgetState = Moving;
    rep->SetInteractionState(vtkZeNoteShapeRepresentation::Moving);
    rep->Highlight(1);
  }
}

void vtkZeNoteShapeWidget::MoveAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeNoteShapeWidget*>(widget);
  vtkZeNoteShapeRepresentation* rep = self->GetNoteRepresentation();
  if (!rep) return;
  const int* position = self->Interactor->GetEventPosition();
  double e[2] = {static_cast<double>(position[0]), static_cast<double>(position[1])};
  switch (self->WidgetState) {
    case Define: rep->WidgetInteraction(e); break;
    case Manipulate:
      if (rep->ComputeInteractionState(position[0], position[1]) ==
          vtkZeNoteShapeRepresentation::Inside)
        self->RequestCursorShape(kHandCursor);
      break;
    case Moving:
      // Must be set before WidgetInteraction, which would otherwise move the end point to the
      // cursor and reshape the note.
      rep->SetInteractionState(vtkZeNoteShapeRepresentation::Moving);
      rep->WidgetInteraction(e);
      break;
    default: break;
  }
}

void vtkZeNoteShapeWidget::EndSelectAction(vtkAbstractWidget* widget) {
  auto* self = static_cast<vtkZeNoteShapeWidget*>(widget);
  vtkZeNoteShapeRepresentation* rep = self->GetNoteRepresentation();
  if (!rep) return;
  const int* position = self->Interactor->GetEventPosition();
  double e[2] = {static_cast<double>(position[0]), static_cast<double>(position[1])};
  // The slack applies to each axis and includes its limit: from a start at (100, 100), a release
  // at (102, 98) keeps drawing, while one at (103, 100) ends the note.
  if (self->WidgetState == Define) {
    // The release of the click that started the drawing: a note of no size is no note, the
    // next click ends it.
    if (std::abs(e[0] - self->StartDisplay[0]) <= kClickSlack &&
        std::abs(e[1] - self->StartDisplay[1]) <= kClickSlack)
      return;
    rep->EndWidgetInteraction(e);
    // Set before the event is sent, so that an observer finds the widget already in its finished
    // state.
    self->WidgetState = Manipulate;
    self->InvokeEvent(vtkZeWidgetEvents::MeasureCompletedEvent, nullptr);
  } else if (self->WidgetState == Moving) {
    self->WidgetState = Manipulate;
    // Has to run while the representation is still Moving, or it would take the release for the
    // end of a drawing and rebuild the shape.
    rep->EndWidgetInteraction(e);
    // The note stays Outside until the next mouse move tests the cursor again, so a new drag needs
    // such a move first.
    rep->SetInteractionState(vtkZeNoteShapeRepresentation::Outside);
    rep->Highlight(0);
  }
}
