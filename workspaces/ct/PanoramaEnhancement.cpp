#include "workspaces/ct/PanoramaEnhancement.h"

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

int16_t MapToWindow(double value, SourceWindow from, double windowWidth, double windowCentre) {
  const double low = from.centre - from.width / 2;
  const double high = from.centre + from.width / 2;
  const float ratio = static_cast<float>((value - low) / (high - low));
  const double mapped = std::trunc(ratio * windowWidth + (windowCentre - windowWidth / 2));
  // Saturate: a wrapped value would turn the brightest pixels black.
  return static_cast<int16_t>(std::clamp(mapped, double{std::numeric_limits<int16_t>::min()},
                                         double{std::numeric_limits<int16_t>::max()}));
}

void EnhancePixels(int16_t* pixels, int width, int height, bool weightedGeneration,
                   double windowWidth, double windowCentre) {
  if (!pixels || width <= 0 || height <= 0) return;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  std::vector<uint16_t> u(count);
  for (size_t i = 0; i < count; ++i) {
    // Pixels below -30000 have no unsigned value: they become 0.
    const float shifted = static_cast<float>(pixels[i]) + 30000.0f;
    u[i] = static_cast<uint16_t>(std::max(0.0f, std::trunc(shifted)));
  }
  zect::zd::EnhanceXrayImage(u.data(), width, height, 5, 5, 0.05f);
  for (uint16_t& v : u) v = static_cast<uint16_t>(std::trunc(v / 2.5));
  u[0] = 32767;
  if (count > 1) u[1] = 0;
  const SourceWindow from = EnhancedWindow(weightedGeneration);
  for (size_t i = 0; i < count; ++i)
    pixels[i] = MapToWindow(static_cast<int16_t>(u[i]), from, windowWidth, windowCentre);
}

vtkSmartPointer<vtkImageData> UnsharpMask(vtkImageData* image) {
  if (!image) return nullptr;
  vtkNew<vtkImageGaussianSmooth> smooth;
  smooth->SetDimensionality(2);
  smooth->SetStandardDeviations(1, 1, 0);
  smooth->SetRadiusFactors(15, 15, 1.5);
  smooth->SetInputData(image);
  vtkNew<vtkImageMathematics> detail;
  detail->SetOperationToSubtract();
  detail->SetInputData(0, image);
  detail->SetInputConnection(1, smooth->GetOutputPort());
  vtkNew<vtkImageMathematics> amplified;
  amplified->SetOperationToMultiplyByK();
  amplified->SetConstantK(3);
  amplified->SetInputConnection(detail->GetOutputPort());
  vtkNew<vtkImageMathematics> sharpened;
  sharpened->SetOperationToAdd();
  sharpened->SetInputData(0, image);
  sharpened->SetInputConnection(1, amplified->GetOutputPort());
  sharpened->Update();
  auto result = vtkSmartPointer<vtkImageData>::New();
  result->DeepCopy(sharpened->GetOutput());
  return result;
}

}  // namespace panenhance
