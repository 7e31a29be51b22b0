#pragma once
// Helpers shared by the overlay text tests.
#include "views/text/vtkZeFreeTypeUtilities.h"
#include "views/text/vtkZeTextActorChinese.h"

#include "vtkImageData.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkRenderWindow.h"
#include "vtkRenderer.h"

/// Number of pixels of an RGBA image whose alpha is not zero.
inline int CountOpaquePixels(vtkImageData* image) {
  int dims[3];
  image->GetDimensions(dims);
  const auto* pixels = static_cast<const unsigned char*>(image->GetScalarPointer());
  int count = 0;
  for (int i = 0; pixels && i < dims[0] * dims[1]; ++i) {
    count += pixels[i * 4 + 3] != 0 ? 1 : 0;
  }
  return count;
}

/// A renderer in a window that is sized but never shown.
struct Viewport {
  Viewport(int width, int height) {
    Window->SetSize(width, height);
    Window->AddRenderer(Renderer);
    Window->SetOffScreenRendering(1);
  }
  vtkNew<vtkRenderWindow> Window;
  vtkNew<vtkRenderer> Renderer;
};

/// Width of text's widest line at tprop's size, in pixels.
inline int LineWidth(vtkZeFreeTypeUtilities* utilities, vtkTextProperty* tprop,
                     const char16_t* text) {
  int width = 0;
  int height = 0;
  float descent = 0;
  utilities->GetWidthHeightDescent(text, tprop, &width, &height, &descent);
  return width;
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
