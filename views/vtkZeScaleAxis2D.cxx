/*
 * Finds how far right a 2D axis reaches in a viewport, starting from its end points and widening
 * to the label texts where these can be measured.
 */
#include "views/vtkZeScaleAxis2D.h"

#include <vtkActor2D.h>
#include <vtkCoordinate.h>
#include <vtkObjectFactory.h>
#include <vtkTextMapper.h>
#include <vtkTextProperty.h>
#include <vtkViewport.h>

#include <algorithm>

vtkStandardNewMacro(vtkZeScaleAxis2D);

double vtkZeScaleAxis2D::LabelsRightEdge(vtkViewport* viewport) {
  const double* a = this->GetPositionCoordinate()->GetComputedDoubleViewportValue(viewport);
  double right = a[0];
  const double* b = this->GetPosition2Coordinate()->GetComputedDoubleViewportValue(viewport);
  right = std::max(right, b[0]);
  if (!viewport || !viewport->GetVTKWindow() || !this->LabelVisibility) return right;
  // Must precede the loop, which reads the label count, texts and positions it sets.
  this->BuildAxis(viewport);
  for (int i = 0; i < this->AdjustedNumberOfLabels; ++i) {
    int size[2] = {0, 0};
    this->LabelMappers[i]->GetSize(viewport, size);
    const double x = this->LabelActors[i]->GetPositionCoordinate()->GetValue()[0];
    // For x = 100 and a width of 40, left is 100, 80 (centred) or 60 (right-justified), giving
    // right edges 140, 120 and 100.
    double left = x;
    switch (this->LabelMappers[i]->GetTextProperty()->GetJustification()) {
      case VTK_TEXT_CENTERED: left = x - size[0] / 2.0; break;
      case VTK_TEXT_RIGHT: left = x - size[0]; break;
      default: break;
    }
    right = std::max(right, left + size[0]);
  }
  return right;
}
