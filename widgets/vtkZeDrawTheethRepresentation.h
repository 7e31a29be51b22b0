#pragma once
// Abstract rubber-band rectangle over a tooth: the two corner handles, picking and placing of
// the distance representation, without its label handle. Its build keeps the corners' world
// distance; subclasses draw the rectangle.
#include "widgets/vtkZeDistanceRepresentation.h"

class vtkZeDrawTheethRepresentation : public vtkZeDistanceRepresentation {
 public:
  vtkTypeMacro(vtkZeDrawTheethRepresentation, vtkZeDistanceRepresentation);

  /// The corner handles, and Distance between the corners.
  void BuildRepresentation() override;

 protected:
  vtkZeDrawTheethRepresentation() = default;
  ~vtkZeDrawTheethRepresentation() override = default;

 public:
  vtkZeDrawTheethRepresentation(const vtkZeDrawTheethRepresentation&) = delete;
  void operator=(const vtkZeDrawTheethRepresentation&) = delete;
};
