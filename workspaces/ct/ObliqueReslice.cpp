/*
 * Keeps two oblique views in step with a handle dragged in the first. The widget's interaction
 * events reach OnHandleEvent through a static callback; it combines the handle's centre, angle and
 * line ends with the current reslice axes, then moves both planes and the marker line. Create must
 * run before PlaceHandle, and events are ignored until owner is set and the first chain has a
 * volume.
 */
#include "workspaces/ct/ObliqueReslice.h"

#include <vtkActor.h>
#include <vtkAppendPolyData.h>
#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkLineSource.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkWindowLevelLookupTable.h>

#include "widgets/vtkZePolygonalHandleRepresentation3D.h"
#include "widgets/vtkZeSectionHandleWidget.h"
#include "workspaces/ct/ObliqueGeometry.h"
#include "workspaces/ct/ObliquePipelines.h"

namespace ctslices {

ObliqueReslice::ObliqueReslice() = default;

ObliqueReslice::~ObliqueReslice() { Destroy(); }

void ObliqueReslice::Create() {
  if (Created()) return;
  rep_ = vtkSmartPointer<vtkZePolygonalHandleRepresentation3D>::New();
  rep_->GetProperty()->SetColor(0, 1, 1);
  rep_->GetProperty()->SetAmbient(1.0);
  geometry_ = MakeObliqueHandleGeometry();
  rep_->SetHandle(geometry_);
  widget_ = vtkSmartPointer<vtkZeSectionHandleWidget>::New();
  widget_->SetRepresentation(rep_);

  table_ = vtkSmartPointer<vtkWindowLevelLookupTable>::New();
  table_->SetNumberOfColors(256);
  table_->SetRampToLinear();

  command_ = vtkSmartPointer<vtkCallbackCommand>::New();
  command_->SetCallback(HandleCallback);
  command_->SetClientData(this);
  // Start, move and end share one handler, so a press without a drag also reslices.
  for (unsigned long event : {vtkCommand::StartInteractionEvent, vtkCommand::InteractionEvent,
                              vtkCommand::EndInteractionEvent})
    widget_->AddObserver(event, command_);

  line0_ = vtkSmartPointer<vtkLineSource>::New();
  line1_ = vtkSmartPointer<vtkLineSource>::New();
  append_ = vtkSmartPointer<vtkAppendPolyData>::New();
  append_->AddInputConnection(line0_->GetOutputPort());
  append_->AddInputConnection(line1_->GetOutputPort());
  markerMapper_ = vtkSmartPointer<vtkPolyDataMapper>::New();
  markerMapper_->SetInputConnection(append_->GetOutputPort());
  markerActor_ = vtkSmartPointer<vtkActor>::New();
  markerActor_->SetMapper(markerMapper_);
  markerActor_->GetProperty()->SetColor(1, 1, 0);
}

void ObliqueReslice::Destroy() {
  if (!Created()) return;
  // The handle is switched off while widget_ still exists, because DisableHandle and Created both
  // depend on it.
  DisableHandle();
  // The command holds a raw pointer to this object. One call takes it off all three events, so a
  // widget kept alive elsewhere can't call back into a destroyed object.
  widget_->RemoveObserver(command_);
  // The weak pointer is null once the renderer has gone, and then there is nothing to remove the
  // marker from.
  if (markerRenderer_) markerRenderer_->RemoveActor(markerActor_);
  markerRenderer_ = nullptr;
  widget_ = nullptr;
  rep_ = nullptr;
  geometry_ = nullptr;
  table_ = nullptr;
  command_ = nullptr;
  line0_ = line1_ = nullptr;
  append_ = nullptr;
  markerMapper_ = nullptr;
  markerActor_ = nullptr;
}

void ObliqueReslice::HandleCallback(vtkObject*, unsigned long, void* client, void*) {
  static_cast<ObliqueReslice*>(client)->OnHandleEvent();
}

void ObliqueReslice::PlaceHandle(int viewId, vtkRenderWindowInteractor* interactor,
                                 vtkRenderer* renderer, const double point[3]) {
  if (!Created() || !interactor || !renderer) return;
  widget_->OwnerViewId = viewId;
  if (widget_->GetInteractor() != interactor) {
    // An enabled VTK widget listens on its interactor, so it is switched off before it gets
    // another.
    widget_->SetEnabled(0);
    widget_->SetInteractor(interactor);
  }
  widget_->SetCurrentRenderer(renderer);
  rep_->SetRenderer(renderer);
  // The actor carries the handle's place: moved from where it was to the point.
  double move[3];
  for (int i = 0; i < 3; ++i) {
    // The old centre is read before it is overwritten: going from (10, 0, 0) to (15, 5, 0) shifts
    // the actor by (5, 5, 0). Placing it again at the same point shifts nothing, so centre and
    // actor stay in step.
    move[i] = point[i] - rep_->HandleCenter[i];
    rep_->HandleCenter[i] = point[i];
  }
  rep_->Actor->AddPosition(move);
  widget_->SetEnabled(1);
}

void ObliqueReslice::DisableHandle() {
  // A handle that was never placed has no interactor and needs no switching off.
  if (Created() && widget_->GetInteractor()) widget_->SetEnabled(0);
}

void ObliqueReslice::OnHandleEvent() {
  if (!Created() || !owner) return;
  ObliquePipelines& chains = owner->ObliqueChains();
  if (!chains.Built() || !chains.Reslice(0)->GetInput()) return;
  double first[16], second[16];
  chains.Axes(0, first);
  chains.Axes(1, second);
  vtkPoints* points = geometry_->GetPoints();
  const vtkIdType count = points->GetNumberOfPoints();
  double ends[2][3];
  // The ends belong to the unturned shape; the turn is passed separately as RotationAngle.
  points->GetPoint(count - 2, ends[0]);
  points->GetPoint(count - 1, ends[1]);
  const ObliquePlanes planes =
      ComputeObliquePlanes(first, second, rep_->HandleCenter, rep_->RotationAngle, ends, normal);

  // The third view takes a new orientation and origin and can be rendered at once. The second
  // keeps its orientation and is rendered last, after its marker line has been updated.
  chains.MovePlane(2, planes.thirdAxes, planes.thirdOrigin);
  owner->RenderObliqueView(2);
  chains.MovePlane(1, nullptr, planes.secondOrigin);

  double marker[4][3];
  MarkerLineEnds(planes.markerCentre, planes.markerDirection, marker);
  line0_->SetPoint1(marker[0]);
  line0_->SetPoint2(marker[1]);
  line1_->SetPoint1(marker[2]);
  line1_->SetPoint2(marker[3]);
  append_->Update();
  // The marker is added at the first event that finds a renderer. If the second view later has
  // another one, the marker leaves the old renderer first.
  if (vtkRenderer* renderer = owner->ObliqueRenderer(1); renderer && renderer != markerRenderer_) {
    if (markerRenderer_) markerRenderer_->RemoveActor(markerActor_);
    renderer->AddActor(markerActor_);
    markerRenderer_ = renderer;
  }
  owner->RenderObliqueView(1);
}

}  // namespace ctslices
