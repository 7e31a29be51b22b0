#pragma once
// The lens of the 2D X-ray page: its mode and parameters, its half size, and the cut of
// the square patch around the pointer that the mode then processes. The image is only
// read; the patch is a copy.
#include <vtkSmartPointer.h>

#include <cstdint>

#include "platform/core/WinTypes.h"

class vtkImageData;

namespace zect::ws {

/// Lens modes, as the lens pane numbers them.
enum LensMode : int {
  kLensOff = 0,
  kLensGamma = 1,
  kLensEmboss = 2,
  kLensEqualize = 3,
  kLensGaussianBlur = 4,
  kLensUsmSharpen = 5,
  kLensInverse = 6,
};

/// UM_LENS_MODE carries the mode's parameter by value in lParam (its float bits), so a
/// posted message never points into a pane that may be gone when it arrives.
LPARAM LensParameterToLParam(float value);
float LensParameterFromLParam(LPARAM lParam);

/// Structured (cell) coordinates (i, j) of the point (x, y) in the image's plane, as
/// vtkImageData::ComputeStructuredCoordinates gives them (a point on the upper face belongs
/// to the last cell); for a point outside, floor((coordinate - origin) / spacing).
void StructuredIndex(vtkImageData* image, double x, double y, int ij[2]);

class XrayLens {
 public:
  static constexpr int kMinHalfSize = 100;
  static constexpr int kMaxHalfSize = 500;
  static constexpr int kHalfSizeStep = 50;

  /// Takes the index range of a newly shown image: the structured coordinates of its lower
  /// and upper corners. A null image clears it.
  void SetImage(vtkImageData* image);

  /// UM_LENS_MODE: the mode, and for modes 1, 4 and 5 its parameter. Returns -1 for mode 0,
  /// else 1.
  int SetMode(int mode, float parameter);
  /// UM_LENS_OFF: mode 0, pointer no longer over the image.
  void Off();
  /// UM_LENS_RESIZE: a positive wheel delta shrinks the half size by 50 (not below 100), a
  /// negative one grows it (not above 500).
  void Resize(int16_t wheelDelta);

  /// Cuts the patch of 2s + 1 cells around the world point (x, -y, z) (the image is shown
  /// turned 180 degrees about x), sliding it inward at the borders (an image smaller than the
  /// lens gives a patch as small as the image), and processes it by the mode; level is the
  /// window level (for the inverse). Updates OverImage. Returns null for a missing image. The
  /// patch keeps the image's scalar type.
  vtkSmartPointer<vtkImageData> Process(vtkImageData* image, const double world[3], double level);

  int Mode() const { return mode_; }
  float Gamma() const { return gamma_; }
  float BlurFactor() const { return blurFactor_; }
  float SharpenFactor() const { return sharpenFactor_; }
  int HalfSize() const { return halfSize_; }
  /// Whether the last processed point lay in the image's cell rectangle (left and top
  /// inclusive, right and bottom exclusive): the page hides the pointer meanwhile.
  bool OverImage() const { return overImage_; }
  const int* LowerIndex() const { return lower_; }
  const int* UpperIndex() const { return upper_; }

 private:
  int mode_ = kLensOff;
  float gamma_ = 0;
  float blurFactor_ = 0;
  float sharpenFactor_ = 0;
  int halfSize_ = 300;
  bool overImage_ = false;
  int lower_[3] = {0, 0, 0};
  int upper_[3] = {0, 0, 0};
};

}  // namespace zect::ws
