#pragma once
// A window whose parallel camera maps display pixel (x, y) to world (x - 200, y - 150, 0):
// one world unit per pixel, the world origin in the middle of a 400 x 300 window.
#include <vtkCamera.h>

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

}  // namespace contourtest
