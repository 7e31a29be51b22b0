/*
 * Moves the camera of the renderer under the cursor by mouse drags. A press takes that renderer
 * and the focus and starts a state; moves in that state run the matching operation, and the
 * release ends it and gives the focus back. The operations work from the current and the last
 * event position alone, so a drag is a sum of small steps and no start position is kept.
 */
#include "views/vtkZeInteractorStyleTrackballCamera.h"

#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkMath.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include <cmath>

vtkStandardNewMacro(vtkZeInteractorStyleTrackballCamera);

vtkZeInteractorStyleTrackballCamera::vtkZeInteractorStyleTrackballCamera() = default;

vtkZeInteractorStyleTrackballCamera::~vtkZeInteractorStyleTrackballCamera() = default;

void vtkZeInteractorStyleTrackballCamera::OnMouseMove() {
  const int x = this->Interactor->GetEventPosition()[0];
  const int y = this->Interactor->GetEventPosition()[1];
  switch (this->State) {
    case VTKIS_ROTATE:
      // The renderer is looked up again on each move, so the operation uses the camera of the one
      // under the cursor now, which can differ from the one pressed in.
      this->FindPokedRenderer(x, y);
      this->Rotate();
      // Fired after the operation, so observers read the camera as already moved.
      this->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
      break;
    case VTKIS_PAN:
      this->FindPokedRenderer(x, y);
      this->Pan();
      this->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
      break;
    case VTKIS_DOLLY:
      this->FindPokedRenderer(x, y);
      this->Dolly();
      this->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
      break;
    case VTKIS_SPIN:
      this->FindPokedRenderer(x, y);
      this->Spin();
      this->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
      break;
    default: break;
  }
}

bool vtkZeInteractorStyleTrackballCamera::GrabPokedRenderer() {
  this->FindPokedRenderer(this->Interactor->GetEventPosition()[0],
                          this->Interactor->GetEventPosition()[1]);
  // Tested before the focus is taken: a press outside any renderer leaves the focus as it was.
  if (!this->CurrentRenderer) {
    return false;
  }
  this->GrabFocus(this->EventCallbackCommand);
  return true;
}

void vtkZeInteractorStyleTrackballCamera::EndDragState(int state) {
  // A state other than the expected one is mapped to VTKIS_NONE, which ends nothing. A middle
  // release passes VTKIS_PAN; during a rotation the switch sees VTKIS_NONE and the rotation goes
  // on.
  switch (this->State == state ? state : VTKIS_NONE) {
    case VTKIS_DOLLY: this->EndDolly(); break;
    case VTKIS_PAN: this->EndPan(); break;
    case VTKIS_SPIN: this->EndSpin(); break;
    case VTKIS_ROTATE: this->EndRotate(); break;
    default: break;
  }
  if (this->Interactor) {
    this->ReleaseFocus();
  }
}

void vtkZeInteractorStyleTrackballCamera::OnLeftButtonDown() {
  if (!this->GrabPokedRenderer()) {
    return;
  }
  // The modifiers are read only at the press. Letting go of Shift during a pan does not change it,
  // since the moves go by State.
  if (this->Interactor->GetShiftKey()) {
    if (this->Interactor->GetControlKey()) {
      this->StartDolly();
    } else {
      this->StartPan();
    }
  } else if (this->Interactor->GetControlKey()) {
    this->StartSpin();
  } else {
    this->StartRotate();
  }
}

// Passing the current state makes the test in EndDragState succeed for whichever drag is running.
void vtkZeInteractorStyleTrackballCamera::OnLeftButtonUp() { this->EndDragState(this->State); }

void vtkZeInteractorStyleTrackballCamera::OnMiddleButtonDown() {
  if (this->GrabPokedRenderer()) {
    this->StartPan();
  }
}

void vtkZeInteractorStyleTrackballCamera::OnMiddleButtonUp() { this->EndDragState(VTKIS_PAN); }

void vtkZeInteractorStyleTrackballCamera::OnRightButtonDown() {
  if (this->GrabPokedRenderer()) {
    this->StartDolly();
  }
}

void vtkZeInteractorStyleTrackballCamera::OnRightButtonUp() { this->EndDragState(VTKIS_DOLLY); }

void vtkZeInteractorStyleTrackballCamera::Rotate() {
  if (!this->CurrentRenderer) {
    return;
  }
  vtkRenderWindowInteractor* rwi = this->Interactor;
  const int dx = rwi->GetEventPosition()[0] - rwi->GetLastEventPosition()[0];
  const int dy = rwi->GetEventPosition()[1] - rwi->GetLastEventPosition()[1];
  const int* size = this->CurrentRenderer->GetRenderWindow()->GetSize();
  // With MotionFactor 10, a drag over the whole window turns the camera 200 degrees. In a window
  // 800 wide, dx = 80 gives 80 * (-20 / 800) * 10 = -20 degrees of azimuth. The size is the
  // window's, not the viewport's.
  const double deltaElevation = -20.0 / size[1];
  const double deltaAzimuth = -20.0 / size[0];

  vtkCamera* camera = this->CurrentRenderer->GetActiveCamera();
  camera->Azimuth(dx * deltaAzimuth * this->MotionFactor);
  camera->Elevation(dy * deltaElevation * this->MotionFactor);
  // Elevation moves the camera but leaves the view-up vector, which would drift towards the view
  // direction over many steps if it were not made perpendicular again.
  camera->OrthogonalizeViewUp();
  // Turning changes how deep the scene lies along the view; with the old clipping planes parts of
  // it could be cut off.
  if (this->AutoAdjustCameraClippingRange) {
    this->CurrentRenderer->ResetCameraClippingRange();
  }
  if (rwi->GetLightFollowCamera()) {
    this->CurrentRenderer->UpdateLightsGeometryToFollowCamera();
  }
  rwi->Render();
}

void vtkZeInteractorStyleTrackballCamera::Spin() {
  if (!this->CurrentRenderer) {
    return;
  }
  vtkRenderWindowInteractor* rwi = this->Interactor;
  const double* center = this->CurrentRenderer->GetCenter();
  // The angle of the cursor about the viewport centre. With the centre at (200, 200), a move from
  // (300, 200) to (200, 300) goes from 0 to 90 degrees and rolls the camera by 90.
  const double newAngle = vtkMath::DegreesFromRadians(
      std::atan2(rwi->GetEventPosition()[1] - center[1], rwi->GetEventPosition()[0] - center[0]));
  const double oldAngle = vtkMath::DegreesFromRadians(std::atan2(
      rwi->GetLastEventPosition()[1] - center[1], rwi->GetLastEventPosition()[0] - center[0]));

  vtkCamera* camera = this->CurrentRenderer->GetActiveCamera();
  // Crossing the left side makes the angle jump, say from 179 to -179. The difference of -358
  // degrees is the same turn as 2, so no correction is needed.
  camera->Roll(newAngle - oldAngle);
  camera->OrthogonalizeViewUp();
  rwi->Render();
}

void vtkZeInteractorStyleTrackballCamera::Pan() {
  if (!this->CurrentRenderer) {
    return;
  }
  vtkRenderWindowInteractor* rwi = this->Interactor;
  vtkCamera* camera = this->CurrentRenderer->GetActiveCamera();

  // The cursor's world motion at the depth of the focal point.
  double viewFocus[4];
  camera->GetFocalPoint(viewFocus);
  // The coordinates go in by value, so the array can take the result: it now holds display
  // coordinates, with the depth in its third element.
  this->ComputeWorldToDisplay(viewFocus[0], viewFocus[1], viewFocus[2], viewFocus);
  const double focalDepth = viewFocus[2];
  double newPickPoint[4];
  double oldPickPoint[4];
  this->ComputeDisplayToWorld(rwi->GetEventPosition()[0], rwi->GetEventPosition()[1], focalDepth,
                              newPickPoint);
  this->ComputeDisplayToWorld(rwi->GetLastEventPosition()[0], rwi->GetLastEventPosition()[1],
                              focalDepth, oldPickPoint);
  double motion[3];
  for (int i = 0; i < 3; ++i) {
    // Old minus new moves the camera against the cursor, so the scene follows it. If the cursor
    // goes from world x 10 to 13, the camera shifts by -3 and the point at 10 appears where 13
    // was.
    motion[i] = oldPickPoint[i] - newPickPoint[i];
  }

  double viewPoint[3];
  // Read again because viewFocus was overwritten with display coordinates above.
  camera->GetFocalPoint(viewFocus);
  camera->GetPosition(viewPoint);
  // Focal point and position get the same shift, which keeps the view direction and distance.
  camera->SetFocalPoint(motion[0] + viewFocus[0], motion[1] + viewFocus[1],
                        motion[2] + viewFocus[2]);
  camera->SetPosition(motion[0] + viewPoint[0], motion[1] + viewPoint[1], motion[2] + viewPoint[2]);
  if (rwi->GetLightFollowCamera()) {
    this->CurrentRenderer->UpdateLightsGeometryToFollowCamera();
  }
  rwi->Render();
}

void vtkZeInteractorStyleTrackballCamera::Dolly() {
  if (!this->CurrentRenderer) {
    return;
  }
  vtkRenderWindowInteractor* rwi = this->Interactor;
  const double* center = this->CurrentRenderer->GetCenter();
  const int dy = rwi->GetEventPosition()[1] - rwi->GetLastEventPosition()[1];
  // Dragging up gives a factor above 1 and zooms in. With center[1] = 300 and MotionFactor 10, dy
  // = 30 gives 1.1 to the power 1, and dy = -30 gives 1 / 1.1, so dragging back undoes the zoom.
  this->Dolly(std::pow(1.1, this->MotionFactor * dy / center[1]));
}

void vtkZeInteractorStyleTrackballCamera::Dolly(double factor) {
  if (!this->CurrentRenderer) {
    return;
  }
  vtkCamera* camera = this->CurrentRenderer->GetActiveCamera();
  // In parallel projection the distance does not change the size, so the scale is changed instead:
  // a factor of 1.1 turns a parallel scale of 110 into 100, which magnifies. The camera stays put,
  // so the clipping range needs no reset. The factor must not be 0 here, as it divides.
  if (camera->GetParallelProjection()) {
    camera->SetParallelScale(camera->GetParallelScale() / factor);
  } else {
    camera->Dolly(factor);
    if (this->AutoAdjustCameraClippingRange) {
      this->CurrentRenderer->ResetCameraClippingRange();
    }
  }
  if (this->Interactor->GetLightFollowCamera()) {
    this->CurrentRenderer->UpdateLightsGeometryToFollowCamera();
  }
  this->Interactor->Render();
}

void vtkZeInteractorStyleTrackballCamera::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << indent << "MotionFactor: " << this->MotionFactor << "\n";
}
