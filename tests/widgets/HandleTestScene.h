#pragma once
// A 600 x 600 window looking down -z with a parallel projection of 20 pixels per world unit:
// world (x, y) shows at display (300 + 20 x, 300 + 20 y). No interactor style, so presses the
// widgets leave alone move no camera.
#include <vtkCamera.h>
#include <vtkCommand.h>

#include <cmath>

#include "support/VtkEventWindow.h"

namespace handletest {

constexpr double kPixelsPerUnit = 20;

struct Scene : testsupport::VtkEventWindow {
  Scene() : VtkEventWindow(600, 600) {
    Interactor->SetInteractorStyle(nullptr);
    vtkCamera* camera = Renderer->GetActiveCamera();
    camera->ParallelProjectionOn();
    camera->SetFocalPoint(0, 0, 0);
    camera->SetPosition(0, 0, 100);
    camera->SetViewUp(0, 1, 0);
    camera->SetParallelScale(300 / kPixelsPerUnit);
    camera->SetClippingRange(1, 1000);
  }
  static int X(double worldX) {
    return static_cast<int>(std::lround(300 + kPixelsPerUnit * worldX));
  }
  static int Y(double worldY) {
    return static_cast<int>(std::lround(300 + kPixelsPerUnit * worldY));
  }
};

}  // namespace handletest
