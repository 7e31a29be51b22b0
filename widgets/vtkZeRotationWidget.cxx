/*
 * Joins the inherited handle bindings to a rotation representation: it supplies one when none is
 * set and turns the guide calls of the base into showing or hiding the ring.
 */
#include "widgets/vtkZeRotationWidget.h"

#include <vtkObjectFactory.h>

#include "widgets/vtkZeRotationRepresentation.h"

vtkStandardNewMacro(vtkZeRotationWidget);

vtkZeRotationWidget::vtkZeRotationWidget() = default;

vtkZeRotationWidget::~vtkZeRotationWidget() = default;

void vtkZeRotationWidget::SetRepresentation(vtkZeRotationRepresentation* rep) {
  this->SetWidgetRepresentation(rep);
}

vtkZeRotationRepresentation* vtkZeRotationWidget::GetRotationRepresentation() {
  return vtkZeRotationRepresentation::SafeDownCast(this->WidgetRep);
}

void vtkZeRotationWidget::CreateDefaultRepresentation() {
  if (!this->WidgetRep) {
    vtkNew<vtkZeRotationRepresentation> rep;
    this->SetWidgetRepresentation(rep);
  }
}

// The checked cast yields null when no rotation representation is set, and the call then does
// nothing.
void vtkZeRotationWidget::SetGuideVisibility(int on) {
  if (auto* rep = this->GetRotationRepresentation()) {
    rep->SetRingVisibility(on);
  }
}
