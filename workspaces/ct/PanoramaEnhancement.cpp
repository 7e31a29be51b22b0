/*
 * Raises the contrast of 16-bit panorama pixels in place and sharpens whole images. Both
 * EnhancePixels overloads run one template: pixels go to unsigned values, through the X-ray
 * enhancement, down to a smaller scale and then linearly into the caller's window. UnsharpMask is
 * a separate step that leaves its input alone and returns a new image.
 */
#include "workspaces/ct/PanoramaEnhancement.h"

#include <vtkImageCast.h>
#include <vtkImageData.h>
#include <vtkImageGaussianSmooth.h>
#include <vtkImageMathematics.h>
#include <vtkNew.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "data/XrayEnhancement.h"

namespace panenhance {

SourceWindow EnhancedWindow(bool weightedGeneration) {
  return weightedGeneration ? SourceWindow{6100, 14500} : SourceWindow{7500, 17500};
}

namespace {

// Values outside the source window are extrapolated, not cut. For {7500, 17500} low is -1250 and
// high 16250, so 7500 has the ratio 0.5; with width 4000 and centre 1000 it becomes 0.5 * 4000 -
// 1000 = 1000.
double WindowMapped(double value, SourceWindow from, double windowWidth, double windowCentre) {
  const double low = from.centre - from.width / 2;
  const double high = from.centre + from.width / 2;
  const float ratio = static_cast<float>((value - low) / (high - low));
  return std::trunc(ratio * windowWidth + (windowCentre - windowWidth / 2));
}

// Saturate: a wrapped value would turn the brightest pixels black.
template <typename T>
T Saturated(double value) {
  return static_cast<T>(std::clamp(value, double{std::numeric_limits<T>::lowest()},
                                   double{std::numeric_limits<T>::max()}));
}

// A signed image is shifted by 30000 into unsigned values; an unsigned one is already there.
template <typename T>
void Enhance(T* pixels, int width, int height, bool weightedGeneration, double windowWidth,
             double windowCentre) {
  if (!pixels || width <= 0 || height <= 0) return;
  // Widened before multiplying, so a large image can't overflow int.
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  constexpr float kShift = std::numeric_limits<T>::is_signed ? 30000.0f : 0.0f;
  std::vector<uint16_t> u(count);
  for (size_t i = 0; i < count; ++i) {
    // Pixels below -30000 have no unsigned value: they become 0.
    const float shifted = static_cast<float>(pixels[i]) + kShift;
    // The upper end needs no clamp: a signed 32767 becomes 62767, which still fits 16 unsigned
    // bits.
    u[i] = static_cast<uint16_t>(std::max(0.0f, std::trunc(shifted)));
  }
  zect::zd::EnhanceXrayImage(u.data(), width, height, 5, 5, 0.05f);
  // Even 65535 comes down to 26214, so the later cast to int16_t can't turn a pixel negative.
  for (uint16_t& v : u) v = static_cast<uint16_t>(std::trunc(v / 2.5));
  // The first two pixels lose their own content, so the values 0 and 32767 are present whatever
  // the image holds. A single-pixel image has room for the first only.
  u[0] = 32767;
  if (count > 1) u[1] = 0;
  const SourceWindow from = EnhancedWindow(weightedGeneration);
  for (size_t i = 0; i < count; ++i)
    pixels[i] =
        Saturated<T>(WindowMapped(static_cast<int16_t>(u[i]), from, windowWidth, windowCentre));
}

}  // namespace

int16_t MapToWindow(double value, SourceWindow from, double windowWidth, double windowCentre) {
  return Saturated<int16_t>(WindowMapped(value, from, windowWidth, windowCentre));
}

void EnhancePixels(int16_t* pixels, int width, int height, bool weightedGeneration,
                   double windowWidth, double windowCentre) {
  Enhance(pixels, width, height, weightedGeneration, windowWidth, windowCentre);
}

void EnhancePixels(uint16_t* pixels, int width, int height, bool weightedGeneration,
                   double windowWidth, double windowCentre) {
  Enhance(pixels, width, height, weightedGeneration, windowWidth, windowCentre);
}

vtkSmartPointer<vtkImageData> UnsharpMask(vtkImageData* image) {
  if (!image) return nullptr;
  // An unsigned image has no negative detail: it is worked in int and clamped back to its type.
  const int type = image->GetScalarType();
  const bool widened = type == VTK_UNSIGNED_SHORT || type == VTK_UNSIGNED_CHAR;
  vtkNew<vtkImageCast> wide;
  wide->SetInputData(image);
  wide->SetOutputScalarTypeToInt();
  if (widened) {
    // The filters below take the image as plain data, not as a pipeline connection, so the cast
    // must have run by now.
    wide->Update();
    image = wide->GetOutput();
  }
  vtkNew<vtkImageGaussianSmooth> smooth;
  smooth->SetDimensionality(2);
  smooth->SetStandardDeviations(1, 1, 0);
  // A deviation of 1 times 15 lets the kernel reach 15 pixels each way in x and y.
  smooth->SetRadiusFactors(15, 15, 1.5);
  smooth->SetInputData(image);
  vtkNew<vtkImageMathematics> detail;
  detail->SetOperationToSubtract();
  detail->SetInputData(0, image);
  detail->SetInputConnection(1, smooth->GetOutputPort());
  vtkNew<vtkImageMathematics> amplified;
  amplified->SetOperationToMultiplyByK();
  // A pixel of 110 over a blurred 100 has detail 10 and ends at 110 + 30 = 140; one of 90 ends at
  // 60.
  amplified->SetConstantK(3);
  amplified->SetInputConnection(detail->GetOutputPort());
  vtkNew<vtkImageMathematics> sharpened;
  sharpened->SetOperationToAdd();
  sharpened->SetInputData(0, image);
  sharpened->SetInputConnection(1, amplified->GetOutputPort());
  sharpened->Update();
  auto result = vtkSmartPointer<vtkImageData>::New();
  if (!widened) {
    // The copy cuts the result loose from the filters, which are destroyed on return.
    result->DeepCopy(sharpened->GetOutput());
    return result;
  }
  vtkNew<vtkImageCast> back;
  back->SetInputConnection(sharpened->GetOutputPort());
  back->SetOutputScalarType(type);
  // Without the clamp a sum of -20 would wrap to a bright unsigned value; with it the pixel
  // becomes 0.
  back->ClampOverflowOn();
  back->Update();
  result->DeepCopy(back->GetOutput());
  return result;
}

}  // namespace panenhance
