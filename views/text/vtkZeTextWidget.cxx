/*
 * Ties the border widget to a text representation, which the owner sets or which is made on
 * demand.
 */
#include "views/text/vtkZeTextWidget.h"

#include "views/text/vtkZeTextRepresentation.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkZeTextWidget);

vtkZeTextWidget::vtkZeTextWidget() = default;
vtkZeTextWidget::~vtkZeTextWidget() = default;

void vtkZeTextWidget::SetRepresentation(vtkZeTextRepresentation* rep) {
  this->SetWidgetRepresentation(rep);
}

vtkZeTextRepresentation* vtkZeTextWidget::GetTextRepresentation() {
  // Null when no representation is set or it is of another class.
  return vtkZeTextRepresentation::SafeDownCast(this->WidgetRep);
}

void vtkZeTextWidget::CreateDefaultRepresentation() {
  if (!this->WidgetRep) {
    // The reference that New returns goes straight into WidgetRep, with no extra Register.
    this->WidgetRep = vtkZeTextRepresentation::New();
  }
}

void vtkZeTextWidget::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
}
