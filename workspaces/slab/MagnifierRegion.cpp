/*
 * Builds the magnifier's picture with a VTK chain that pads the slice, cuts out the cells around
 * the pointed one, flips the rows and enlarges the result. Each enlarged value then goes through
 * MagnifierGrey and is packed into a pixel. The picture is emptied first, so an early return
 * leaves no stale pixels.
 */
#include "workspaces/slab/MagnifierRegion.h"

#include "data/VolumeScalarType.h"

#include <vtkExtractVOI.h>
#include <vtkImageConstantPad.h>
#include <vtkImageData.h>
#include <vtkImageFlip.h>
#include <vtkImageResample.h>
#include <vtkNew.h>

#include <algorithm>
#include <new>

namespace {
constexpr int kReach = 30;  // cells on each side of the pointed one
}

int MagnifierGrey(int value, int low, int high) {
  // The window's span is at least 1: a window of 0 or 1 would divide by zero.
  const int span = std::max(1, high - low);
  // The product is formed in 64 bits, so a large difference times 255 cannot overflow. With low 0
  // and high 1000, value 500 gives 127500 / 1000 = 127.
  const long long g = static_cast<long long>(value - low) * 255 / span;
  return static_cast<int>(std::clamp<long long>(g, 0, 255));
}

int ComputeMagnifierRegion(vtkImageData* image, const int ij[2], int level, int window,
                           MagnifierPicture& picture) {
  // Integer halving makes an odd window one narrower: 401 spans 400.
  const int half = window / 2;
  const int low = level - half;
  const int high = level + half;
  picture.pixels.clear();
  picture.width = picture.height = 0;
  if (!image) return 0;
  int dims[3];
  image->GetDimensions(dims);

  vtkNew<vtkImageConstantPad> pad;
  pad->SetInputData(image);
  pad->SetConstant(volumetype::OutsideValueOf(image->GetScalarType()));
  // The margin equals the reach, so a cell on the image's edge still gets a full neighbourhood.
  pad->SetOutputWholeExtent(-kReach, dims[0] + kReach, -kReach, dims[1] + kReach, 0, 0);
  pad->Update();
  vtkNew<vtkExtractVOI> voi;
  voi->SetInputConnection(pad->GetOutputPort());
  voi->SetVOI(ij[0] - kReach, ij[0] + kReach, ij[1] - kReach, ij[1] + kReach, 0, 0);
  voi->Update();
  vtkNew<vtkImageFlip> flip;
  flip->SetInputConnection(voi->GetOutputPort());
  flip->SetFilteredAxis(1);
  flip->Update();
  vtkNew<vtkImageResample> resample;
  resample->SetInputConnection(flip->GetOutputPort());
  // The 60 steps between 61 cells become 180, hence 181 pixels per side.
  resample->SetAxisMagnificationFactor(0, 3.0);
  resample->SetAxisMagnificationFactor(1, 3.0);
  resample->SetInterpolationModeToCubic();
  resample->Update();

  vtkImageData* enlarged = resample->GetOutput();
  int outDims[3];
  enlarged->GetDimensions(outDims);
  const int width = enlarged->GetNumberOfPoints() > 0 ? outDims[0] : 0;
  const int height = enlarged->GetNumberOfPoints() > 0 ? outDims[1] : 0;
  try {
    picture.pixels.assign(static_cast<size_t>(width) * height, 0);
  } catch (const std::bad_alloc&) {
    picture.pixels.clear();
    return 1;
  }
  // The size is set only once the pixels exist, so a failed allocation leaves it 0 x 0.
  picture.width = width;
  picture.height = height;
  int extent[6];
  // The extent keeps the cell's position and rarely starts at 0: column 100 covers 70 to 130,
  // enlarged 210 to 390.
  enlarged->GetExtent(extent);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      // The volume's own value, of either type: a short would wrap unsigned values above 32767.
      const auto value = static_cast<int>(
          enlarged->GetScalarComponentAsDouble(extent[0] + column, extent[2] + row, extent[4], 0));
      const std::uint32_t g = static_cast<std::uint32_t>(MagnifierGrey(value, low, high));
      picture.pixels[static_cast<size_t>(row) * width + column] = g | g << 8 | g << 16 | 1u << 24;
    }
  }
  return width * height;
}
