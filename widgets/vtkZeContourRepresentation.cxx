/*
 * Narrows VTK's interpolator setting to the program's own type and prints the measure fields.
 */
#include "widgets/vtkZeContourRepresentation.h"

vtkZeContourRepresentation::vtkZeContourRepresentation() = default;

vtkZeContourRepresentation::~vtkZeContourRepresentation() = default;

void vtkZeContourRepresentation::SetLineInterpolator(vtkZeContourLineInterpolator* interpolator) {
  this->Superclass::SetLineInterpolator(interpolator);
}

// Also null when the stored interpolator is not of the program's type, as one set through VTK's
// base class may be.
vtkZeContourLineInterpolator* vtkZeContourRepresentation::GetLineInterpolator() {
  return vtkZeContourLineInterpolator::SafeDownCast(this->LineInterpolator);
}

void vtkZeContourRepresentation::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  os << indent << "AreaMode: " << AreaMode << "\n";
  os << indent << "MeasureValue: " << MeasureValue << "\n";
}
