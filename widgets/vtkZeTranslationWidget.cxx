/*
 * Binds the axis handle widget to the translation representation. Whatever is set or created by
 * default sits in the inherited WidgetRep, and the getter casts it back, so the guide switch has
 * no effect when nothing of that type is stored.
 */
#include "widgets/vtkZeTranslationWidget.h"

#include <vtkObjectFactory.h>

#include "widgets/vtkZeTranslationRepresentation.h"

vtkStandardNewMacro(vtkZeTranslationWidget);

vtkZeTranslationWidget::vtkZeTranslationWidget() = default;

vtkZeTranslationWidget::~vtkZeTranslationWidget() = default;

void vtkZeTranslationWidget::SetRepresentation(vtkZeTranslationRepresentation* rep) {
  this->SetWidgetRepresentation(rep);
}

vtkZeTranslationRepresentation* vtkZeTranslationWidget::GetTranslationRepresentation() {
  return vtkZeTranslationRepresentation::SafeDownCast(this->WidgetRep);
}

void vtkZeTranslationWidget::CreateDefaultRepresentation() {
  // A representation that is already set stays in place.
  if (!this->WidgetRep) {
    vtkNew<vtkZeTranslationRepresentation> rep;
    this->SetWidgetRepresentation(rep);
  }
}

void vtkZeTranslationWidget::SetGuideVisibility(int on) {
  if (auto* rep = this->GetTranslationRepresentation()) {
    rep->SetAxisLineVisibility(on);
  }
}
