/*
 * Strips 3D-mouse support from VTK's interactor style and makes the pick key act on the renderer
 * under the cursor. The constructor drops the device style; SetInteractor lets VTK add its
 * observers, then takes the three TDx ones off again.
 */
#include "views/vtkZeInteractorStyle.h"

#include <vtkCallbackCommand.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindowInteractor.h>

vtkStandardNewMacro(vtkZeInteractorStyle);

// VTK's base constructor makes a 3D-mouse style; setting null releases it.
vtkZeInteractorStyle::vtkZeInteractorStyle() { this->SetTDxStyle(nullptr); }

vtkZeInteractorStyle::~vtkZeInteractorStyle() = default;

void vtkZeInteractorStyle::SetInteractor(vtkRenderWindowInteractor* interactor) {
  if (interactor == this->Interactor) {
    return;
  }
  this->Superclass::SetInteractor(interactor);
  if (interactor) {
    // This must follow the superclass call, which is what adds these observers.
    // EventCallbackCommand also serves the mouse and key events, so it is removed event by event.
    for (unsigned long event : {vtkCommand::TDxMotionEvent, vtkCommand::TDxButtonPressEvent,
                                vtkCommand::TDxButtonReleaseEvent}) {
      interactor->RemoveObservers(event, this->EventCallbackCommand);
    }
  }
}

void vtkZeInteractorStyle::OnChar() {
  // VTK's pick key wants a current renderer; take the one under the cursor first.
  const char key = this->Interactor->GetKeyCode();
  // Only an idle style looks the renderer up, so the key does not switch CurrentRenderer in the
  // middle of a drag.
  if ((key == 'p' || key == 'P') && this->State == VTKIS_NONE) {
    this->FindPokedRenderer(this->Interactor->GetEventPosition()[0],
                            this->Interactor->GetEventPosition()[1]);
  }
  this->Superclass::OnChar();
}

void vtkZeInteractorStyle::PrintSelf(ostream& os, vtkIndent indent) {
  // VTK's own print without the 3D-mouse style.
  this->vtkInteractorObserver::PrintSelf(os, indent);
  os << indent << "Auto Adjust Camera Clipping Range "
     << (this->AutoAdjustCameraClippingRange ? "On\n" : "Off\n");
  os << indent << "Pick Color: (" << this->PickColor[0] << ", " << this->PickColor[1] << ", "
     << this->PickColor[2] << ")\n";
  os << indent << "CurrentRenderer: " << this->CurrentRenderer << "\n";
  if (this->PickedRenderer) {
    os << indent << "Picked Renderer: " << this->PickedRenderer << "\n";
  } else {
    os << indent << "Picked Renderer: (none)\n";
  }
  if (this->CurrentProp) {
    os << indent << "Current Prop: " << this->CurrentProp << "\n";
  } else {
    os << indent << "Current Actor: (none)\n";
  }
  os << indent << "Interactor: " << this->Interactor << "\n";
  os << indent << "Prop Picked: " << (this->PropPicked ? "Yes\n" : "No\n");
  os << indent << "MouseWheelMotionFactor: " << this->MouseWheelMotionFactor << "\n";
  os << indent << "Timer Duration: " << this->TimerDuration << "\n";
  os << indent << "HandleObservers: " << this->HandleObservers << "\n";
  os << indent << "UseTimers: " << this->UseTimers << "\n";
}
