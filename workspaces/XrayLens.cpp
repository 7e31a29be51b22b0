/*
 * Holds the lens state between calls and turns a pointer position into a processed patch. SetImage
 * stores the index range that Process uses both to test the pointer and to limit the cut, so it
 * must run for an image before that image is processed. SetMode stores the parameter that Process
 * later hands to the matching operation, and Resize affects the next cut.
 */
#include "workspaces/XrayLens.h"

#include <vtkExtractVOI.h>
#include <vtkImageData.h>
#include <vtkNew.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "workspaces/LensOperations.h"

namespace zect::ws {

LPARAM LensParameterToLParam(float value) {
  // Going through uint32_t leaves the upper half of a 64-bit LPARAM zero even for a negative
  // value; 1.0f travels as 0x3F800000.
  return static_cast<LPARAM>(std::bit_cast<uint32_t>(value));
}

float LensParameterFromLParam(LPARAM lParam) {
  return std::bit_cast<float>(static_cast<uint32_t>(lParam & 0xffffffff));
}

void StructuredIndex(vtkImageData* image, double x, double y, int ij[2]) {
  const double* origin = image->GetOrigin();
  const double* spacing = image->GetSpacing();
  // The plane's own z, so only x and y decide whether the point is inside.
  const double point[3] = {x, y, origin[2]};
  int ijk[3] = {0, 0, 0};
  double pcoords[3];
  if (image->ComputeStructuredCoordinates(point, ijk, pcoords)) {
    ij[0] = ijk[0];
    ij[1] = ijk[1];
    return;
  }
  for (int axis = 0; axis < 2; ++axis) {
    // Floor keeps a point just before the origin outside: at spacing 0.5, a distance of -0.2 gives
    // -1, where truncation would give 0, the first cell. Zero spacing gives 0 instead of a
    // division by zero.
    ij[axis] = spacing[axis] == 0
                   ? 0
                   : static_cast<int>(std::floor((point[axis] - origin[axis]) / spacing[axis]));
  }
}

void XrayLens::SetImage(vtkImageData* image) {
  // With both corners at 0 no index passes the half-open test in Process, so a cleared lens does
  // not report being over an image.
  std::fill(lower_, lower_ + 3, 0);
  std::fill(upper_, upper_ + 3, 0);
  if (!image) return;
  double bounds[6];
  image->GetBounds(bounds);
  StructuredIndex(image, bounds[0], bounds[2], lower_);
  StructuredIndex(image, bounds[1], bounds[3], upper_);
}

int XrayLens::SetMode(int mode, float parameter) {
  // An unknown mode is stored too and returns 1; Process then hands back the patch as cut.
  mode_ = mode;
  switch (mode) {
    case kLensOff: return -1;
    case kLensGamma: gamma_ = parameter; break;
    case kLensGaussianBlur: blurFactor_ = parameter; break;
    case kLensUsmSharpen: sharpenFactor_ = parameter; break;
    default: break;
  }
  return 1;
}

void XrayLens::Off() {
  mode_ = kLensOff;
  overImage_ = false;
}

void XrayLens::Resize(int16_t wheelDelta) {
  if (wheelDelta > 0) halfSize_ = std::max(kMinHalfSize, halfSize_ - kHalfSizeStep);
  if (wheelDelta < 0) halfSize_ = std::min(kMaxHalfSize, halfSize_ + kHalfSizeStep);
}

vtkSmartPointer<vtkImageData> XrayLens::Process(vtkImageData* image, const double world[3],
                                                double level) {
  if (!image) return nullptr;
  int index[2];
  StructuredIndex(image, world[0], -world[1], index);
  overImage_ = index[0] >= lower_[0] && index[0] < upper_[0] && index[1] >= lower_[1] &&
               index[1] < upper_[1];

  int voi[6] = {0, 0, 0, 0, 0, 0};
  const int s = halfSize_;
  // Slides the window so that it keeps its size. For a range of 0..998 and s = 300, index 50 gives
  // -250..350, moved to 0..600, and index 900 gives 600..1200, moved to 398..998. In a range of
  // 0..400 both ends are cut to the range.
  for (int axis = 0; axis < 2; ++axis) {
    int first = index[axis] - s;
    int last = index[axis] + s;
    if (first < lower_[axis]) {
      first = lower_[axis];
      last = lower_[axis] + 2 * s;
    }
    if (last > upper_[axis]) {
      last = upper_[axis];
      first = std::max(lower_[axis], upper_[axis] - 2 * s);  // an image narrower than the lens
    }
    voi[2 * axis] = first;
    voi[2 * axis + 1] = last;
  }
  vtkNew<vtkExtractVOI> extract;
  extract->SetInputData(image);
  extract->SetVOI(voi);
  extract->Update();
  vtkSmartPointer<vtkImageData> patch = extract->GetOutput();

  // The results are ignored: an operation that refuses the patch leaves it unchanged, and it is
  // returned that way.
  switch (mode_) {
    case kLensGamma: LensGamma(patch, gamma_); break;
    case kLensEmboss: LensEmboss(patch); break;
    case kLensEqualize: LensEqualize(patch); break;
    case kLensGaussianBlur: LensGaussianBlur(patch, blurFactor_); break;
    case kLensUsmSharpen: LensUsmSharpen(patch, sharpenFactor_); break;
    case kLensInverse: LensInverse(patch, level); break;
    default: break;
  }
  return patch;
}

}  // namespace zect::ws
