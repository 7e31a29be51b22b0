#pragma once
// Helpers shared by the overlay text tests.
#include "views/text/vtkZeTextActorChinese.h"

#include "vtkImageData.h"
#include "vtkObjectFactory.h"

/// Number of pixels of an RGBA image whose alpha is not zero.
inline int CountOpaquePixels(vtkImageData* image)
{
  int dims[3];
  image->GetDimensions(dims);
  const auto* pixels = static_cast<const unsigned char*>(image->GetScalarPointer());
  int count = 0;
  for (int i = 0; pixels && i < dims[0] * dims[1]; ++i)
  {
    count += pixels[i * 4 + 3] != 0 ? 1 : 0;
  }
  return count;
}

/// Opens the build time and the rendered image of a text actor to the tests.
class ProbedTextActor : public vtkZeTextActorChinese {
public:
  static ProbedTextActor* New();
  vtkTypeMacro(ProbedTextActor, vtkZeTextActorChinese);
  vtkMTimeType RasterisedAt() const { return this->BuildTime.GetMTime(); }
  vtkImageData* Image() const { return this->ImageData; }
};
inline vtkStandardNewMacro(ProbedTextActor);
