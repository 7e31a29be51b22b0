/*
 * Makes a styled text actor that starts with the placeholder text "0".
 */
#include "widgets/MeasureScreenLabel.h"

#include <vtkCoordinate.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

vtkSmartPointer<vtkTextActor> NewMeasureScreenLabel(const double colour[3]) {
  auto label = vtkSmartPointer<vtkTextActor>::New();
  label->SetInput("0");
  // World coordinates are projected when drawn, so the text follows its point as the camera moves,
  // while its font size stays fixed.
  label->GetPositionCoordinate()->SetCoordinateSystemToWorld();
  vtkTextProperty* text = label->GetTextProperty();
  text->SetFontFamilyToTimes();
  text->SetFontSize(16);
  text->BoldOn();
  text->ShadowOn();  // dark edges keep it readable on the bright bone
  text->SetJustificationToCentered();
  text->SetVerticalJustificationToBottom();
  text->SetColor(colour[0], colour[1], colour[2]);
  return label;
}
