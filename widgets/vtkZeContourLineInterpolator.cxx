/*
 * Adds no state or interpolation of its own to VTK's base; printing passes straight up.
 */
#include "widgets/vtkZeContourLineInterpolator.h"

vtkZeContourLineInterpolator::vtkZeContourLineInterpolator() = default;

vtkZeContourLineInterpolator::~vtkZeContourLineInterpolator() = default;

void vtkZeContourLineInterpolator::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
}
