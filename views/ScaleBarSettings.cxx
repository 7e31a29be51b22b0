/*
 * Reduces a scale bar actor to its right axis, styles that axis, and adds the actor to the
 * renderer if there is one. The actor itself must not be null.
 */
#include "views/ScaleBarSettings.h"

#include <vtkAxisActor2D.h>
#include <vtkRenderer.h>
#include <vtkTextProperty.h>

#include "views/vtkZeLegendScaleActor.h"

void ApplyViewScaleBarSettings(vtkZeLegendScaleActor* scaleBar, vtkRenderer* renderer) {
  scaleBar->LeftAxisVisibilityOff();
  scaleBar->TopAxisVisibilityOff();
  scaleBar->BottomAxisVisibilityOff();
  scaleBar->LegendVisibilityOff();
  scaleBar->SetLabelMode(vtkZeLegendScaleActor::DISTANCE);
  scaleBar->SetRightBorderOffset(60);

  vtkAxisActor2D* axis = scaleBar->GetRightAxis();
  axis->LabelVisibilityOn();
  axis->SetNumberOfMinorTicks(4);
  axis->SetNumberOfLabels(1);  // the axis raises it to 2: one label at each end
  axis->SetLabelFactor(0.7);
  // Two significant digits, left-aligned in six places; # keeps trailing zeros, so 5 is printed as
  // 5.0, padded before the unit.
  axis->SetLabelFormat("%-#6.2gcm");
  axis->SetFontFactor(1.0);
  axis->AxisVisibilityOn();
  axis->SizeFontRelativeToAxisOff();
  axis->GetLabelTextProperty()->SetFontSize(28);

  if (renderer) {
    renderer->AddViewProp(scaleBar);
  }
}
