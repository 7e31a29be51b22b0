#pragma once
// What burning overlays into a composed image needs of it: its pixel grid in the world, and
// curves dense enough to burn as points.
#include <vtkImageData.h>

class vtkPoints;

/// The image's pixel grid: w x h pixels over the world bounds, pixel sizes px, py.
struct OverlayFrame {
  int w = 0, h = 0;
  double bounds[6] = {0, 0, 0, 0, 0, 0};
  double px = 0, py = 0;
  /// False for an empty image or a zero pixel size.
  bool usable = false;

  explicit OverlayFrame(vtkImageData* image) {
    if (!image) return;
    int dims[3];
    image->GetDimensions(dims);
    image->GetBounds(bounds);
    w = dims[0];
    h = dims[1];
    if (w < 1 || h < 1) return;
    px = (bounds[1] - bounds[0]) / w;
    py = (bounds[3] - bounds[2]) / h;
    usable = px > 0 && py > 0;
  }
};

/// Resamples points at spacing, then again while their mean segment is longer, at most 10
/// more times. Nothing for null points or a spacing that is not positive.
void DensifyOverlayCurve(vtkPoints* points, double spacing);
