/*
 * Gets an observer's measurement fields by a dynamic cross-cast; null stays null.
 */
#include "widgets/vtkZeMeasurementFields.h"

#include <vtkInteractorObserver.h>

vtkZeMeasurementFields* MeasurementFieldsOf(vtkInteractorObserver* observer) {
  return dynamic_cast<vtkZeMeasurementFields*>(observer);
}
