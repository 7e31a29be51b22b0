/*
 * Computes display settings of an X-ray image from plain numbers; the functions share no state.
 */
#include "workspaces/XrayDisplay.h"

#include <vtkColorTransferFunction.h>

#include <algorithm>

namespace zect::ws {

double ClampWindowWidth(double width) { return std::max(width, kMinWindowWidth); }

double XrayCameraParallelScale(const double bounds[6], double aspectRatio, double factor) {
  const double height = bounds[3] - bounds[2];
  // VTK's parallel scale is half the view height, so the width is turned into the view height it
  // needs. An image 300 wide and 100 high at aspect ratio 2 needs 150, and factor 0.5 makes the
  // scale 150.
  const double widthInHeights = (bounds[1] - bounds[0]) / aspectRatio;
  const double extent = height > widthInHeights ? height : widthInHeights;
  return extent * 0.5 / factor;
}

vtkSmartPointer<vtkColorTransferFunction> BuildPseudoColor(double window, double level) {
  const double start = level - window / 2;
  auto colors = vtkSmartPointer<vtkColorTransferFunction>::New();
  colors->AddRGBPoint(start, 0, 0, 0);
  colors->AddRGBPoint(start + window / 4, 0, 0.6, 0.6);
  colors->AddRGBPoint(start + window / 2, 0.3, 0.2, 0.8);
  colors->AddRGBPoint(start + 5 * window / 8, 0.8, 0.2, 0.8);
  colors->AddRGBPoint(start + 3 * window / 4, 1.0, 0.6, 0);
  // For window 800 and level 400 this point lies at 700; values above it stay white.
  colors->AddRGBPoint(start + 7 * window / 8, 1.0, 1.0, 1.0);
  colors->Build();
  return colors;
}

SideLabels XraySideLabels(int dataKind) {
  switch (dataKind) {
    case 1: return {"R", "L"};
    case 2: return {"P", "A"};
    default: return {};
  }
}

}  // namespace zect::ws
