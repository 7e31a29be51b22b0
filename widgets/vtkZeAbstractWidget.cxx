/*
 * Switches a widget on and off in the renderer its representation was made for. Enabling settles
 * the renderer, connects one callback command to the interactor or the parent widget, readies the
 * representation and adds it to the renderer. Disabling disconnects the command, takes the
 * representation out and forgets the renderer, so the next enabling settles it afresh.
 */
#include "widgets/vtkZeAbstractWidget.h"

#include <vtkCallbackCommand.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkWidgetEventTranslator.h>
#include <vtkWidgetRepresentation.h>

#include "widgets/PressRouter.h"

vtkZeAbstractWidget::vtkZeAbstractWidget() {
  pressrouter::RoutePresses(this, this->EventCallbackCommand);
}

vtkZeAbstractWidget::~vtkZeAbstractWidget() = default;

void vtkZeAbstractWidget::SetEnabled(int enabling) {
  if (enabling) {
    vtkDebugMacro(<< "Enabling widget");
    if (this->Enabled) {
      return;
    }
    if (!this->Interactor) {
      vtkErrorMacro(<< "The interactor must be set prior to enabling the widget");
      return;
    }
    const int x = this->Interactor->GetEventPosition()[0];
    const int y = this->Interactor->GetEventPosition()[1];

    // A handle belongs to the view its representation was made for, not to the view the
    // pointer happened to rest over last.
    if (!this->CurrentRenderer && this->WidgetRep) {
      this->SetCurrentRenderer(this->WidgetRep->GetRenderer());
    }
    // Leaving before Enabled is set keeps the widget off, so a later call can try again. A widget
    // without a representation has no renderer to take, so it gets past here only if a current
    // renderer was already set.
    if (!this->CurrentRenderer) {
      return;
    }

    this->Enabled = 1;
    // From here on WidgetRep is dereferenced unchecked, so the default must exist by now.
    this->CreateDefaultRepresentation();
    this->WidgetRep->SetRenderer(this->CurrentRenderer);

    if (!this->Parent) {
      this->EventTranslator->AddEventsToInteractor(this->Interactor, this->EventCallbackCommand,
                                                   this->Priority);
    } else {
      this->EventTranslator->AddEventsToParent(this->Parent, this->EventCallbackCommand,
                                               this->Priority);
    }

    // The pointer may already rest on the handle, so the cursor is set now rather than at the next
    // mouse move.
    if (this->ManagesCursor) {
      this->WidgetRep->ComputeInteractionState(x, y);
      this->SetCursor(this->WidgetRep->GetInteractionState());
    }

    this->WidgetRep->BuildRepresentation();
    this->CurrentRenderer->AddViewProp(this->WidgetRep);
    // No render here: the caller enabling dozens of handles renders once afterwards.
    this->InvokeEvent(vtkCommand::EnableEvent, nullptr);
    return;
  }

  vtkDebugMacro(<< "Disabling widget");
  if (!this->Enabled) {
    return;
  }
  this->Enabled = 0;
  if (!this->Parent) {
    // Removing the command drops all its event bindings on this object at once.
    this->Interactor->RemoveObserver(this->EventCallbackCommand);
  } else {
    this->Parent->RemoveObserver(this->EventCallbackCommand);
  }
  if (this->CurrentRenderer && this->WidgetRep) {
    this->CurrentRenderer->RemoveViewProp(this->WidgetRep);
  }
  this->InvokeEvent(vtkCommand::DisableEvent, nullptr);
  this->SetCurrentRenderer(nullptr);
}

void vtkZeAbstractWidget::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << indent << "ViewId: " << ViewId << "\n";
  os << indent << "SectionIndex: " << SectionIndex << "\n";
  os << indent << "PanIndex: " << PanIndex << "\n";
  os << indent << "ViewMatrix: " << static_cast<void*>(ViewMatrix) << "\n";
  os << indent << "MeasurementTypeCode: " << MeasurementTypeCode << "\n";
  os << indent << "Name: " << GetName() << "\n";
  os << indent << "Type: " << GetType() << "\n";
  os << indent << "Remark: " << GetRemark() << "\n";
}
