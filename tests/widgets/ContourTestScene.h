#pragma once
// A window whose parallel camera maps display pixel (x, y) to world (x - 200, y - 150, 0):
// one world unit per pixel, the world origin in the middle of a 400 x 300 window.
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPolyData.h>

#include <cmath>

#include "support/VtkEventWindow.h"

namespace contourtest {

class PixelWorldWindow : public testsupport::VtkEventWindow {
 public:
  PixelWorldWindow() : VtkEventWindow(400, 300) {
    vtkCamera* camera = Renderer->GetActiveCamera();
    camera->ParallelProjectionOn();
    camera->SetFocalPoint(0, 0, 0);
    camera->SetPosition(0, 0, 100);
    camera->SetViewUp(0, 1, 0);
    camera->SetParallelScale(150);
    camera->SetClippingRange(1, 1000);
  }
  static int X(double worldX) { return static_cast<int>(worldX + 200); }
  static int Y(double worldY) { return static_cast<int>(worldY + 150); }
};

/// The area inside the x and y of the first line of lines (the shoelace formula, closed back
/// to its first point): what a contour's drawn lines enclose. 0 without a line.
inline double AreaInsideFirstLine(vtkPolyData* lines) {
  if (!lines || !lines->GetLines() || lines->GetLines()->GetNumberOfCells() == 0) return 0;
  vtkNew<vtkIdList> ids;
  lines->GetLines()->GetCellAtId(0, ids);
  const vtkIdType n = ids->GetNumberOfIds();
  double twice = 0;
  for (vtkIdType i = 0; i < n; ++i) {
    const double* a = lines->GetPoint(ids->GetId(i));
    const double ax = a[0], ay = a[1];  // the next GetPoint overwrites *a
    const double* b = lines->GetPoint(ids->GetId((i + 1) % n));
    twice += ax * b[1] - ay * b[0];
  }
  return std::fabs(twice) / 2;
}

}  // namespace contourtest
