#include "print/FilmCompose.h"

#include <vtkImageChangeInformation.h>
#include <vtkImageClip.h>
#include <vtkImageData.h>
#include <vtkImageResample.h>
#include <vtkNew.h>
#include <vtkType.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/VolumeScalarType.h"

bool VisibleExtentOfView(vtkImageData* image, const double spacing[2], const double lowerLeft[2],
                         const double upperRight[2], bool mirrorRows, int clip[6]) {
  if (!image || !(spacing[0] != 0) || !(spacing[1] != 0)) return false;
  int extent[6];
  image->GetExtent(extent);
  const int hx = (extent[1] - extent[0]) / 2;
  const int hy = (extent[3] - extent[2]) / 2;
  const double i0 = lowerLeft[0] / spacing[0] + hx;
  const double i1 = upperRight[0] / spacing[0] + hx;
  double j0 = lowerLeft[1] / spacing[1] + hy;
  double j1 = upperRight[1] / spacing[1] + hy;
  if (mirrorRows) {
    const double mirroredLow = 2 * hy - j1;
    j1 = 2 * hy - j0;
    j0 = mirroredLow;
  }
  if ((i0 > extent[1] && j0 > extent[3]) || (i1 < extent[0] && j1 < extent[2])) return false;
  clip[0] = static_cast<int>(i0);
  clip[1] = static_cast<int>(i1);
  clip[2] = static_cast<int>(j0);
  clip[3] = static_cast<int>(j1);
  clip[4] = clip[5] = 0;
  return true;
}

void CornersInCentredImage(vtkImageData* image, double lowerLeft[2], double upperRight[2]) {
  if (!image) return;
  double origin[3], spacing[3];
  int extent[6];
  image->GetOrigin(origin);
  image->GetSpacing(spacing);
  image->GetExtent(extent);
  for (int axis = 0; axis < 2; ++axis) {
    // Centring puts the middle of the extent at 0.
    const double centred = -(extent[2 * axis] + extent[2 * axis + 1]) * spacing[axis] / 2;
    const double shift = centred - origin[axis];
    lowerLeft[axis] += shift;
    upperRight[axis] += shift;
  }
}

FilmViewCrop CropImageToView(vtkImageData* image, const double lowerLeft[2],
                             const double upperRight[2], bool centre, bool mirrorRows) {
  FilmViewCrop crop;
  if (!image) return crop;
  vtkNew<vtkImageChangeInformation> centring;
  vtkImageData* source = image;
  if (centre) {
    centring->SetInputData(image);
    centring->CenterImageOn();
    centring->Update();
    source = centring->GetOutput();
  }
  double spacing[3];
  source->GetSpacing(spacing);
  int visible[6];
  if (!VisibleExtentOfView(source, spacing, lowerLeft, upperRight, mirrorRows, visible))
    return crop;
  crop.visible = true;

  vtkNew<vtkImageClip> clip;
  clip->SetInputData(source);
  // With square pixels the resampling takes every output pixel from the pixel at its place,
  // all inside the clipped extent: the uncut image gives the same values without copying
  // the clipped part. Resampled rows keep the cut: near its edge a row could otherwise blend
  // with the one beyond it.
  clip->SetClipData(spacing[1] != spacing[0]);
  clip->SetOutputWholeExtent(visible);
  // Square pixels: the rows take the columns' spacing.
  vtkNew<vtkImageResample> resample;
  resample->SetInputConnection(clip->GetOutputPort());
  resample->SetAxisOutputSpacing(1, spacing[0]);
  resample->Update();
  crop.image = vtkSmartPointer<vtkImageData>::New();
  crop.image->DeepCopy(resample->GetOutput());
  int out[6];
  crop.image->GetExtent(out);
  crop.columns = std::max(0, out[1] - out[0] + 1);
  crop.rows = std::max(0, out[3] - out[2] + 1);
  if (crop.image->GetNumberOfPoints() == 0) crop.columns = crop.rows = 0;
  return crop;
}

namespace {
/// Row `from` of the image (VTK order) into the film row; typed access for the usual scalars.
template <class T>
void CopyRow(const T* source, std::size_t w, std::int16_t* to) {
  for (std::size_t c = 0; c < w; ++c) to[c] = static_cast<std::int16_t>(source[c]);
}

/// A value of another scalar type as a film pixel: saturated, NaN as 0.
std::int16_t FilmPixel(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<std::int16_t>(std::clamp(value, -32768.0, 32767.0));
}
}  // namespace

FilmViewPixels FilmPixelsOfImage(vtkImageData* image, double windowWidth, double windowCentre,
                                 bool asStored) {
  FilmViewPixels out;
  int dims[3] = {0, 0, 0};
  if (image) image->GetDimensions(dims);
  const std::size_t w = static_cast<std::size_t>(std::max(0, dims[0]));
  const std::size_t h = static_cast<std::size_t>(std::max(0, dims[1]));
  out.colours.columns = static_cast<int>(w);
  out.colours.rows = static_cast<int>(h);
  out.colours.pixels.assign(w * h * 4, 0);
  if (w * h < 1 || image->GetNumberOfScalarComponents() < 1) return out;
  out.pixels.resize(w * h);
  const int type = image->GetScalarType();
  const bool single = image->GetNumberOfScalarComponents() == 1;
  int extent[6];
  image->GetExtent(extent);
  // Unsigned values (X-ray detectors, unsigned volumes) may fill all 16 bits: as signed film
  // pixels the upper half would wrap to negative values.
  if (single && type == VTK_UNSIGNED_SHORT && image->GetScalarRange()[1] > 32767)
    out.valueShift = 1;
  for (std::size_t row = 0; row < h; ++row) {
    // VTK rows run bottom up; the film's top first.
    const int from = static_cast<int>(asStored ? row : h - 1 - row);
    std::int16_t* to = out.pixels.data() + row * w;
    void* source = image->GetScalarPointer(extent[0], extent[2] + from, extent[4]);
    const bool typed =
        single && volumetype::WithVolumeType(type, [&]<typename T>(std::type_identity<T>) {
          const auto* values = static_cast<const T*>(source);
          if (out.valueShift == 0) CopyRow(values, w, to);
          for (std::size_t c = 0; c < w && out.valueShift > 0; ++c)
            to[c] = static_cast<std::int16_t>(values[c] >> out.valueShift);
        });
    if (!typed) {
      for (std::size_t c = 0; c < w; ++c)
        to[c] = FilmPixel(image->GetScalarComponentAsDouble(
            extent[0] + static_cast<int>(c), extent[2] + from, extent[4], 0));
    }
  }
  if (asStored) return out;
  const double width = windowWidth != 0 ? windowWidth : 1;
  // The grey of every value that occurs, computed once: far fewer values than pixels.
  const auto [lowest, highest] = std::minmax_element(out.pixels.begin(), out.pixels.end());
  const int first = *lowest;
  std::vector<std::uint32_t> greys(static_cast<std::size_t>(*highest - first + 1));
  for (std::size_t v = 0; v < greys.size(); ++v) {
    const int value = (first + static_cast<int>(v)) * (1 << out.valueShift);
    const int grey = std::clamp(static_cast<int>((value - windowCentre) * 256 / width) + 128, 0, 255);
    greys[v] = static_cast<std::uint32_t>(grey) * 0x010101u;  // grey, grey, grey, 0
  }
  std::uint8_t* colour = out.colours.pixels.data();
  for (std::size_t i = 0; i < w * h; ++i, colour += 4)
    std::memcpy(colour, &greys[static_cast<std::size_t>(out.pixels[i] - first)], 4);
  return out;
}
