#pragma once
// Burning overlay geometry into film pixels: world points drawn into a byte mask of an
// image's size, the mask's rows turned top-first like the film pixels, and the pixels under
// the mask set to a burn value. Headless.
#include <cstdint>
#include <vector>

class vtkPoints;

/// One byte per image pixel, rows from the bottom up (VTK order); 0 untouched, 255 drawn.
using OverlayMask = std::vector<std::uint8_t>;

enum OverlayMode : int {
  kOverlaySegment = 0,         ///< point 0 to point 1
  kOverlayPoints = 1,          ///< every point
  kOverlayOpenPolyline = 2,    ///< point i to point i + 1
  kOverlayClosedPolyline = 3,  ///< the open polyline and the segment from point 0 to the last
};

/// Draws the points (world x, y; z ignored) into mask (width x height) of an image with the
/// world bounds xMin..xMax, yMin..yMax. A segment is drawn in steps of the smaller pixel size
/// without its end point; one shorter than a step draws nothing. Nothing is drawn for a null
/// point set or mask, an unknown mode, a mask of the wrong size or a zero pixel size.
void RasterizeOverlayGeometry(vtkPoints* points, double xMin, double xMax, double yMin,
                              double yMax, int width, int height, OverlayMask* mask, int mode);

/// Sets every pixel (width x height, top row first) whose mask byte (bottom row first) is
/// drawn to value.
void BurnOverlayMask(const OverlayMask& mask, int width, int height, std::int16_t value,
                     std::int16_t* pixels);

/// The burn value of a slice image: the larger of 5000 and its maximum as an unsigned 16-bit
/// number (the maximum truncated to an integer).
std::int16_t OverlayBurnValue(double scalarMaximum);
