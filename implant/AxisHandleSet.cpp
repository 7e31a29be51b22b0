/*
 * Builds six VTK widgets, a rotation and a translation one for each of three axes, and connects
 * them to one owner's callbacks. The two handles of an axis share their normal and selected
 * property objects, so a change to one property shows on both. Attach has to come first: until it
 * has given the widgets an interactor, SetEnabled passes over them.
 */
#include "implant/AxisHandleSet.h"

#include <utility>

#include <vtkCallbackCommand.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>

#include "widgets/vtkZeRotationRepresentation.h"
#include "widgets/vtkZeRotationWidget.h"
#include "widgets/vtkZeTranslationRepresentation.h"
#include "widgets/vtkZeTranslationWidget.h"

AxisHandleSet::AxisHandleSet() {
  const double colours[3][3] = {{1, 0.2, 0}, {0, 0.6, 1}, {1, 1, 0.1}};
  for (int i = 0; i < 3; ++i) {
    RotationWidgets[i] = vtkSmartPointer<vtkZeRotationWidget>::New();
    RotationReps[i] = vtkSmartPointer<vtkZeRotationRepresentation>::New();
    TranslationWidgets[i] = vtkSmartPointer<vtkZeTranslationWidget>::New();
    TranslationReps[i] = vtkSmartPointer<vtkZeTranslationRepresentation>::New();
    HandleProperties[i] = vtkSmartPointer<vtkProperty>::New();
    HandleProperties[i]->SetColor(colours[i][0], colours[i][1], colours[i][2]);
    HandleProperties[i]->SetLineWidth(0.8f);
    SelectedHandleProperties[i] = vtkSmartPointer<vtkProperty>::New();
    SelectedHandleProperties[i]->SetColor(0, 1, 0);
    SelectedHandleProperties[i]->SetLineWidth(1.0f);
    RotationReps[i]->SetProperty(HandleProperties[i]);
    RotationReps[i]->SetSelectedProperty(SelectedHandleProperties[i]);
    TranslationReps[i]->SetProperty(HandleProperties[i]);
    TranslationReps[i]->SetSelectedProperty(SelectedHandleProperties[i]);
  }
}

// Switches the widgets off before the pointers are released, so that they stop taking events from
// the interactor.
AxisHandleSet::~AxisHandleSet() { SetEnabled(false); }

void AxisHandleSet::Attach(int ownerKind, void* owner, vtkCallbackCommand* rotation,
                           vtkCallbackCommand* translation, float priority,
                           vtkRenderWindowInteractor* interactor) {
  for (int i = 0; i < 3; ++i) {
    RotationReps[i]->OwnerKind = TranslationReps[i]->OwnerKind = ownerKind;
    RotationReps[i]->Owner = TranslationReps[i]->Owner = owner;
    RotationWidgets[i]->SetRepresentation(RotationReps[i]);
    TranslationWidgets[i]->SetRepresentation(TranslationReps[i]);
    const std::pair<vtkAbstractWidget*, vtkCallbackCommand*> handles[2] = {
        {RotationWidgets[i], rotation}, {TranslationWidgets[i], translation}};
    for (const auto& [widget, command] : handles) {
      // Clears a former owner's observers as well, so attaching again does not run a command twice
      // per event.
      widget->RemoveAllObservers();
      widget->AddObserver(vtkCommand::InteractionEvent, command);
      widget->AddObserver(vtkCommand::EndInteractionEvent, command);
      // Set before enabling, because vtkAbstractWidget registers with the interactor at the
      // priority it has at that moment.
      widget->SetPriority(priority);
      if (!interactor) continue;
      widget->SetInteractor(interactor);
      widget->SetEnabled(1);
    }
  }
}

void AxisHandleSet::SetEnabled(bool enabled) {
  for (int i = 0; i < 3; ++i) {
    for (vtkAbstractWidget* widget : {static_cast<vtkAbstractWidget*>(RotationWidgets[i]),
                                      static_cast<vtkAbstractWidget*>(TranslationWidgets[i])}) {
      // A VTK widget cannot be enabled without an interactor, so one attached without it is
      // skipped.
      if (widget->GetInteractor()) widget->SetEnabled(enabled ? 1 : 0);
    }
  }
}
