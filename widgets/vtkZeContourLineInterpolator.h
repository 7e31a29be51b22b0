#pragma once
// Base of the line interpolators that the measurement contours take. It is VTK's own
// interpolator base under the program's name, so the program's interpolators and VTK's
// contour representations work together.
#include <vtkContourLineInterpolator.h>

class vtkZeContourLineInterpolator : public vtkContourLineInterpolator {
 public:
  vtkTypeMacro(vtkZeContourLineInterpolator, vtkContourLineInterpolator);
  void PrintSelf(ostream& os, vtkIndent indent) override;

 protected:
  vtkZeContourLineInterpolator();
  ~vtkZeContourLineInterpolator() override;

 public:
  vtkZeContourLineInterpolator(const vtkZeContourLineInterpolator&) = delete;
  void operator=(const vtkZeContourLineInterpolator&) = delete;
};
