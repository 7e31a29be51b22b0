/*
 * Hands every caller the same vtkCoordinate, so its settings carry over between calls.
 */
#include "basics/WorldCoordinate.h"

#include <vtkCoordinate.h>
#include <vtkSmartPointer.h>

vtkCoordinate* WorldCoordinate() {
  static vtkSmartPointer<vtkCoordinate> coordinate = vtkSmartPointer<vtkCoordinate>::New();
  return coordinate;
}
