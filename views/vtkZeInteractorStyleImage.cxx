/*
 * Turns a left drag into the pan, spin or zoom chosen by InteractionMode, and reports cursor moves
 * as events in two extra states. The press starts a camera operation of the trackball style, whose
 * move and release handlers then carry it out and end it. Window/level and pick touch neither
 * camera nor image here; the effect is left to observers of their events.
 */
#include "views/vtkZeInteractorStyleImage.h"

#include <vtkCommand.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindowInteractor.h>

#include "views/ViewMouseMode.h"

vtkStandardNewMacro(vtkZeInteractorStyleImage);

vtkZeInteractorStyleImage::vtkZeInteractorStyleImage() : InteractionMode(VIEW_MODE_NONE) {}

vtkZeInteractorStyleImage::~vtkZeInteractorStyleImage() = default;

void vtkZeInteractorStyleImage::StartImageState(int state, unsigned long startEvent) {
  // A running operation is not replaced, so its own end call still finds its state.
  if (this->State != VTKIS_NONE) {
    return;
  }
  // The state is set before the event goes out, so observers of startEvent already see it in
  // State.
  this->StartState(state);
  this->InvokeEvent(startEvent, this);
}

void vtkZeInteractorStyleImage::EndImageState(int state, unsigned long endEvent) {
  if (this->State != state) {
    return;
  }
  // The reverse order of the start: observers still see the state here, then StopState returns to
  // VTKIS_NONE and renders.
  this->InvokeEvent(endEvent, this);
  this->StopState();
}

void vtkZeInteractorStyleImage::StartWindowLevel() {
  this->StartImageState(StateWindowLevel, vtkCommand::StartWindowLevelEvent);
}

void vtkZeInteractorStyleImage::EndWindowLevel() {
  this->EndImageState(StateWindowLevel, vtkCommand::EndWindowLevelEvent);
}

void vtkZeInteractorStyleImage::StartPick() {
  this->StartImageState(StatePick, vtkCommand::StartPickEvent);
}

void vtkZeInteractorStyleImage::EndPick() {
  this->EndImageState(StatePick, vtkCommand::EndPickEvent);
}

void vtkZeInteractorStyleImage::WindowLevel() {
  this->WindowLevelCurrentPosition[0] = this->Interactor->GetEventPosition()[0];
  this->WindowLevelCurrentPosition[1] = this->Interactor->GetEventPosition()[1];
  this->InvokeEvent(vtkCommand::WindowLevelEvent, this);
}

void vtkZeInteractorStyleImage::Pick() { this->InvokeEvent(vtkCommand::PickEvent, this); }

void vtkZeInteractorStyleImage::OnMouseMove() {
  const int x = this->Interactor->GetEventPosition()[0];
  const int y = this->Interactor->GetEventPosition()[1];
  if (this->State == StateWindowLevel) {
    this->FindPokedRenderer(x, y);
    this->WindowLevel();
    this->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
  } else if (this->State == StatePick) {
    this->FindPokedRenderer(x, y);
    this->Pick();
    this->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
  }
  // The trackball handler has no case for 1024 or 1025, so a move handled above is not handled
  // twice.
  this->Superclass::OnMouseMove();
}

void vtkZeInteractorStyleImage::OnLeftButtonDown() {
  // Unlike the trackball press, this takes no focus, so other observers of the interactor go on
  // getting mouse events during the drag.
  this->FindPokedRenderer(this->Interactor->GetEventPosition()[0],
                          this->Interactor->GetEventPosition()[1]);
  if (!this->CurrentRenderer) {
    return;
  }
  switch (this->InteractionMode) {
    case VIEW_MODE_PAN: this->StartPan(); break;
    case VIEW_MODE_SPIN: this->StartSpin(); break;
    // Zoom runs as a dolly because the trackball move handler has a case for VTKIS_DOLLY but none
    // for VTKIS_ZOOM.
    case VIEW_MODE_ZOOM: this->StartDolly(); break;
    default: break;
  }
}

void vtkZeInteractorStyleImage::OnLeftButtonUp() {
  if (this->State == StateWindowLevel) {
    this->EndWindowLevel();
    if (this->Interactor) {
      this->ReleaseFocus();
    }
  }
  // After a window/level the state is already none, so the superclass finds no drag to end; a pan,
  // spin or dolly ends here.
  this->Superclass::OnLeftButtonUp();
}

void vtkZeInteractorStyleImage::OnRightButtonUp() {
  if (this->State == StatePick) {
    this->EndPick();
    if (this->Interactor) {
      this->ReleaseFocus();
    }
  }
  this->Superclass::OnRightButtonUp();
}

void vtkZeInteractorStyleImage::OnChar() {
  vtkRenderWindowInteractor* rwi = this->Interactor;
  switch (rwi->GetKeyCode()) {
    case 'f':
    case 'F':
    case 'r':
    case 'R':
      if (!rwi->GetShiftKey() && !rwi->GetControlKey()) {
        // Returning at once keeps VTK's own fly-to and camera reset from running as well.
        this->InvokeEvent(vtkCommand::ResetWindowLevelEvent, this);
        return;
      }
      this->Superclass::OnChar();
      return;
    case 'p':
    case 'P': return;
    default: this->Superclass::OnChar(); return;
  }
}

void vtkZeInteractorStyleImage::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Window Level Current Position: (" << this->WindowLevelCurrentPosition[0] << ", "
     << this->WindowLevelCurrentPosition[1] << ")\n";
  os << indent << "Window Level Start Position: (" << this->WindowLevelStartPosition[0] << ", "
     << this->WindowLevelStartPosition[1] << ")\n";
  os << indent << "Interaction Mode: " << this->InteractionMode << "\n";
}
