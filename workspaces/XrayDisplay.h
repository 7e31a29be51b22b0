#pragma once
// What the 2D X-ray page computes for showing an image: the camera's parallel scale, the
// pseudo-colour function, the side labels and the window clamp.
#include <vtkSmartPointer.h>

#include <string>

class vtkColorTransferFunction;

namespace zect::ws {

/// The smallest window width the page applies.
inline constexpr double kMinWindowWidth = 0.00001;

/// max(width, kMinWindowWidth).
double ClampWindowWidth(double width);

/// Parallel scale that fits an image of the given bounds (xmin, xmax, ymin, ymax, ...) into
/// a view of aspect ratio width / height, shrunk by factor (0.2..1): half the larger of the
/// image height and the width over the aspect ratio, divided by factor.
double XrayCameraParallelScale(const double bounds[6], double aspectRatio, double factor);

/// Six colours from black over teal, violet, magenta and orange to white across the window
/// [level - window / 2, level + window / 2], placed at 0, 1/4, 1/2, 5/8, 3/4 and 7/8 of it.
vtkSmartPointer<vtkColorTransferFunction> BuildPseudoColor(double window, double level);

struct SideLabels {
  std::string left;
  std::string right;
};
/// "R"/"L" for a panoramic image (data kind 1), "P"/"A" for a cephalometric one (2), empty
/// (hidden) otherwise.
SideLabels XraySideLabels(int dataKind);

}  // namespace zect::ws
