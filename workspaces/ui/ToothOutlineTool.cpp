/*
 * Runs a two-point drawing widget and passes its points to a callback. Start makes and enables the
 * widget, whose end event reaches the static OnOutlineEnd through the client data; that switches
 * the widget off and then reports x and y of both points.
 */
#include "workspaces/ui/ToothOutlineTool.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkRenderWindowInteractor.h>

#include "widgets/vtkZeDrawTheethRepresentation2D.h"
#include "widgets/vtkZeDrawTheethWidget.h"

ToothOutlineTool::ToothOutlineTool(Finished finished) : finished_(std::move(finished)) {
  endCommand_->SetCallback(&ToothOutlineTool::OnOutlineEnd);
  // The command keeps this bare address, so the object must not move.
  endCommand_->SetClientData(this);
}

ToothOutlineTool::~ToothOutlineTool() { Stop(); }

void ToothOutlineTool::Start(vtkRenderWindowInteractor* interactor) {
  // The old widget has to be switched off before its pointer is replaced below.
  Stop();
  vtkNew<vtkZeDrawTheethRepresentation2D> representation;
  widget_ = vtkSmartPointer<vtkZeDrawTheethWidget>::New();
  widget_->SetRepresentation(representation);
  widget_->AddObserver(vtkCommand::EndInteractionEvent, endCommand_);
  if (!interactor) return;
  widget_->SetInteractor(interactor);
  widget_->SetEnabled(1);
}

void ToothOutlineTool::Stop() {
  if (widget_ && widget_->GetEnabled()) widget_->SetEnabled(0);
}

void ToothOutlineTool::OnOutlineEnd(vtkObject*, unsigned long, void* clientData, void*) {
  auto* self = static_cast<ToothOutlineTool*>(clientData);
  vtkZeDrawTheethWidget* widget = self->widget_;
  if (!widget) return;
  // The widget finishes its own event after this; it is switched off, not destroyed.
  widget->SetEnabled(0);
  auto* representation = vtkZeDrawTheethRepresentation2D::SafeDownCast(widget->GetRepresentation());
  // An empty callback is allowed; the outline then simply ends.
  if (!representation || !self->finished_) return;
  double p1[3], p2[3];
  representation->GetPoint1WorldPosition(p1);
  representation->GetPoint2WorldPosition(p2);
  self->finished_(p1[0], p1[1], p2[0], p2[1]);
}
