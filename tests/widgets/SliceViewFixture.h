#pragma once
// A 400 x 300 window looking down -z at the x-y plane with a parallel camera: 3 pixels per
// world unit, the world origin at display (200, 150), as a slice view shows its image.
#include <vtkCamera.h>

#include "support/VtkEventWindow.h"

namespace widgettests {

class SliceWindow : public testsupport::VtkEventWindow {
 public:
  static constexpr double PixelsPerUnit = 3.0;

  SliceWindow() : VtkEventWindow(400, 300) {
    vtkCamera* camera = Renderer->GetActiveCamera();
    camera->ParallelProjectionOn();
    camera->SetPosition(0, 0, 100);
    camera->SetFocalPoint(0, 0, 0);
    camera->SetViewUp(0, 1, 0);
    camera->SetParallelScale(150.0 / PixelsPerUnit);
    camera->SetClippingRange(1, 1000);
  }
  /// Display pixel of world (x, y).
  static int DisplayX(double x) { return static_cast<int>(std::lround(200 + PixelsPerUnit * x)); }
  static int DisplayY(double y) { return static_cast<int>(std::lround(150 + PixelsPerUnit * y)); }
};

}  // namespace widgettests
