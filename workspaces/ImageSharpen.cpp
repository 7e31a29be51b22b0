/*
 * Smooths and sharpens single-component images through VTK filters and returns new images, leaving
 * the input as it was. Sharpening sends a double copy of the input through the smoothing function,
 * then walks input, blur and result with one tuple index, which works because the three share one
 * extent.
 */
#include "workspaces/ImageSharpen.h"

#include <vtkDataArray.h>
#include <vtkImageCast.h>
#include <vtkImageData.h>
#include <vtkImageGaussianSmooth.h>
#include <vtkNew.h>
#include <vtkPointData.h>

#include <algorithm>
#include <cmath>

namespace zect::ws {

namespace {

bool IsSingleComponent(vtkImageData* image) {
  return image && image->GetPointData()->GetScalars() && image->GetNumberOfScalarComponents() == 1;
}

}  // namespace

vtkSmartPointer<vtkImageData> GaussianSmooth2D(vtkImageData* image, double standardDeviation,
                                               double radiusFactor) {
  if (!IsSingleComponent(image)) return nullptr;
  vtkNew<vtkImageGaussianSmooth> smooth;
  smooth->SetInputData(image);
  smooth->SetDimensionality(2);
  // With dimensionality 2 the filter runs along x and y, so the z entries here and in the radius
  // factors have no effect.
  smooth->SetStandardDeviations(standardDeviation, standardDeviation, 0);
  smooth->SetRadiusFactors(radiusFactor, radiusFactor, 1.5);
  smooth->Update();
  auto result = vtkSmartPointer<vtkImageData>::New();
  result->DeepCopy(smooth->GetOutput());
  return result;
}

vtkSmartPointer<vtkImageData> UnsharpMask(vtkImageData* image, double standardDeviation,
                                          double radiusFactor, double gain) {
  if (!IsSingleComponent(image)) return nullptr;
  // The blur is taken of a floating-point copy so the detail keeps its fractions.
  vtkNew<vtkImageCast> toFloat;
  toFloat->SetInputData(image);
  toFloat->SetOutputScalarTypeToDouble();
  toFloat->Update();
  // Not null: the cast keeps the single component checked above.
  vtkSmartPointer<vtkImageData> blur =
      GaussianSmooth2D(toFloat->GetOutput(), standardDeviation, radiusFactor);

  auto result = vtkSmartPointer<vtkImageData>::New();
  result->DeepCopy(image);
  vtkDataArray* in = image->GetPointData()->GetScalars();
  vtkDataArray* blurred = blur->GetPointData()->GetScalars();
  vtkDataArray* out = result->GetPointData()->GetScalars();
  // The limits come from the result's array, which has the input's type. With gain 3, a short
  // value of 32000 over a blur of 30000 gives 38000 and is stored as 32767.
  const double lo = out->GetDataTypeMin();
  const double hi = out->GetDataTypeMax();
  const vtkIdType n = in->GetNumberOfTuples();
  for (vtkIdType k = 0; k < n; ++k) {
    const double v = in->GetComponent(k, 0);
    const double sharpened = v + gain * (v - blurred->GetComponent(k, 0));
    // Rounded, so a flat area whose blur differs from it only by rounding stays as it was.
    out->SetComponent(k, 0, std::round(std::clamp(sharpened, lo, hi)));
  }
  // SetComponent does not mark the array as changed; this does, so a cached scalar range is
  // computed anew.
  out->Modified();
  return result;
}

}  // namespace zect::ws
