#pragma once
// Numbers of the main window's click tools: where the magnifier window goes beside the cursor,
// which cell of a view's image the cursor points at, and the airway tool's seed and grey value.

class vtkImageData;

/// Offset (pixels) of the magnifier window's top-left corner from the cursor.
struct MagnifierOffset {
  int x = 15;
  int y = 15;
};
/// Left of the cursor in the sagittal and panoramic views, above it in the coronal view and the
/// cross-section cells, else below right (the same on show and on move).
MagnifierOffset MagnifierOffsetForView(int viewId);

/// Structured coordinates (i, j, k) of a view's world point (mm) in image centred on the origin,
/// floor per axis (outside cells included, so the picture shows the pad there). False without
/// an image.
bool MagnifierCell(vtkImageData* image, const double world[3], int ijk[3]);

/// The airway seed (volume world mm): the pick (x and y less the cross handle centre's, z as
/// picked) through the view's reslice axes (row-major 4 x 4, origin included).
void AirwaySeed(const double pick[3], const double handleCentre[3], const double resliceAxes[16],
                double seed[3]);

/// The airway's grey value, a quarter of the way from VR position 3 to VR position 4 (both
/// taken as 16-bit integers).
int AirwayDisplayValue(double vrPosition3, double vrPosition4);
