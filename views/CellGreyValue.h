#pragma once
// The grey value under the cursor in a cross-section cell, whose image is shown centred on
// the origin.
class vtkImageData;

/// Stands for "no value": outside the image, on its border, or without an image.
constexpr double kNoGreyValue = -10000;

/// Component 0 of the voxel under world (x, y) of the centred image; the border columns and
/// rows count as outside. kNoGreyValue when there is none.
double CellGreyValue(vtkImageData* image, double worldX, double worldY);
