#pragma once
// The pixel work of putting a view image on the film, without windows: the part of the image
// a view shows (from the world positions of the view's lower-left and upper-right corners),
// square pixels, and the 16-bit film pixels with their grey colour picture. Headless.
#include <vtkSmartPointer.h>

#include <cstdint>
#include <vector>

#include "print/FilmPage.h"

class vtkImageData;

/// What a view shows of its image.
struct FilmViewCrop {
  bool visible = false;                 ///< false: the view shows nothing of the image
  vtkSmartPointer<vtkImageData> image;  ///< the visible part, resampled to square pixels
  int columns = 0;
  int rows = 0;
};

/// The clip extent (i0, i1, j0, j1, 0, 0) of image between the view's corners (world x, y)
/// at the given x, y spacing, with the integer half extents as the image's centre;
/// mirrorRows: the row range mirrored about the centre. False when the view shows nothing.
bool VisibleExtentOfView(vtkImageData* image, const double spacing[2], const double lowerLeft[2],
                         const double upperRight[2], bool mirrorRows, int clip[6]);

/// For a view that shows image where it lies (not centred on the origin): moves the view's
/// corners (world x, y) by as much as centring moves the image, so that a centred crop takes
/// what the view shows.
void CornersInCentredImage(vtkImageData* image, double lowerLeft[2], double upperRight[2]);

/// Crops image to the part between the view's corners (world x, y of the normalised
/// viewport's (0, 0) and (1, 1)). centre: the image is first centred on the origin (the
/// slice views); mirrorRows: the row range is mirrored about the centre (the 2D view).
FilmViewCrop CropImageToView(vtkImageData* image, const double lowerLeft[2],
                             const double upperRight[2], bool centre, bool mirrorRows);

/// The film pixels (columns x rows, top row first) and the colour picture of a cropped image.
struct FilmViewPixels {
  std::vector<std::int16_t> pixels;
  FilmColorSource colours;
  /// Bits the values were shifted right to fit the signed film pixels (the window with them).
  int valueShift = 0;
};

/// asStored (the 2D view): rows as stored, no colours written; otherwise rows top first and
/// each colour pixel the grey int((v - centre) x 256 / width) + 128 within 0..255. Unsigned
/// 16-bit images with values above 32767 are halved (valueShift 1); other types saturate.
FilmViewPixels FilmPixelsOfImage(vtkImageData* image, double windowWidth, double windowCentre,
                                 bool asStored);
