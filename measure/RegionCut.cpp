#include "measure/RegionCut.h"

#include <vtkDataArray.h>
#include <vtkImageCast.h>
#include <vtkImageData.h>
#include <vtkImageStencil.h>
#include <vtkImageStencilData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataToImageStencil.h>

#include <cmath>

#include "measure/RegionClasses.h"

namespace {

/// Area of the polygon through the points in order (x, y only).
double PolygonArea(vtkPoints* points) {
  const vtkIdType n = points->GetNumberOfPoints();
  double twice = 0;
  for (vtkIdType i = 0; i < n; ++i) {
    double a[3], b[3];
    points->GetPoint(i, a);
    points->GetPoint((i + 1) % n, b);
    twice += a[0] * b[1] - b[0] * a[1];
  }
  return std::abs(twice) / 2;
}

}  // namespace

vtkSmartPointer<vtkImageData> CutRegion(vtkImageData* image, vtkPolyData* contour,
                                        const double actorBounds[6]) {
  if (!image || !contour || !contour->GetPoints()) return nullptr;
  // The contour lies in the view's plane; the stencil cuts the image's single slice at z 0.
  vtkNew<vtkPolyData> flat;
  flat->ShallowCopy(contour);
  vtkNew<vtkPoints> points;
  points->DeepCopy(contour->GetPoints());
  for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
    double p[3];
    points->GetPoint(i, p);
    points->SetPoint(i, p[0], p[1], 0);
  }
  flat->SetPoints(points);
  // The outside mark must be a value the image cannot hold: a 16-bit signed image keeps its
  // type, every other one is cut as 32-bit signed (an unsigned image has no -2000).
  vtkSmartPointer<vtkImageData> grey = image;
  if (image->GetScalarType() != VTK_SHORT) {
    vtkNew<vtkImageCast> cast;
    cast->SetInputData(image);
    cast->SetOutputScalarTypeToInt();
    cast->ClampOverflowOn();
    cast->Update();
    grey = cast->GetOutput();
  }
  auto result = vtkSmartPointer<vtkImageData>::New();
  // A contour enclosing no area (a two-node loop) keeps nothing; the rasteriser would keep
  // the pixels its line passes right through.
  if (PolygonArea(points) < 1e-9) {
    result->DeepCopy(grey);
    result->GetPointData()->GetScalars()->Fill(RegionClasses::kOutside);
    return result;
  }

  vtkNew<vtkPolyDataToImageStencil> stencil;
  stencil->SetInputData(flat);
  stencil->SetOutputSpacing(grey->GetSpacing());
  stencil->SetOutputOrigin(actorBounds[0], actorBounds[2], 0);
  stencil->SetOutputWholeExtent(grey->GetExtent());
  stencil->Update();

  vtkNew<vtkImageStencil> cut;
  cut->SetInputData(grey);
  cut->SetStencilData(stencil->GetOutput());
  cut->ReverseStencilOff();
  cut->SetBackgroundValue(RegionClasses::kOutside);
  cut->Update();
  result->ShallowCopy(cut->GetOutput());
  return result;
}
