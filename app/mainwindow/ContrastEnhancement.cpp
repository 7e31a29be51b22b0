/*
 * Switches an X-ray image between its loaded and its enhanced pixels, writing into the volume's
 * own buffer. The two window messages mapped in the constructor drive it: On2DEnhance picks
 * Enhance or Restore by enhanced_, and both finish by sending UM_APPLY_WINDOW_LEVEL, which comes
 * back to OnApplyWindowLevel. CurrentWindowLevel is shared with the rest of the program and must
 * be set before that message goes out. Panoramic images use settings_, so ReadPanContrastSettings
 * has to run before they are enhanced; other images use fixed values.
 */
#include "app/mainwindow/ContrastEnhancement.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

#include "basics/AppGlobals.h"
#include "basics/AppPaths.h"
#include "basics/CfgFile.h"
#include "basics/StudyInfo.h"
#include "data/CurrentVolume.h"
#include "data/VolumeScalarType.h"
#include "data/XrayEnhancement.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/WindowBase.h"

namespace {

// Tile size and clip fraction for EqualizeXrayTiles, used for images that are not panoramic.
constexpr int kTileSize = 150;
constexpr float kClipFraction = 0.005f;

/// The scalars of the current volume's first slice, or null when there is none or it is not a
/// single-component 16-bit image; count receives width x height.
vtkDataArray* CurrentPixels(vtkImageData* volume, size_t& count, int& width, int& height) {
  // Zeroed first, so a refused volume leaves a count of 0. Width and height are written only once
  // the scalars have passed the checks.
  count = 0;
  if (!volume) return nullptr;
  vtkDataArray* scalars = volume->GetPointData()->GetScalars();
  if (!scalars || scalars->GetNumberOfComponents() != 1 ||
      !volumetype::IsVolumeScalarType(scalars->GetDataType()))
    return nullptr;
  int dims[3];
  volume->GetDimensions(dims);
  width = dims[0];
  height = dims[1];
  if (width < 1 || height < 1) return nullptr;
  // Both factors are widened before multiplying, so the product is not formed in int.
  count = static_cast<size_t>(width) * static_cast<size_t>(height);
  return scalars;
}

// VTK does not notice writes through a raw pointer. Without these calls the cached scalar range
// and the pipeline would go on with the old pixels.
void MarkModified(vtkImageData* volume) {
  volume->GetPointData()->GetScalars()->Modified();
  volume->Modified();
}

/// The pixels as the enhancement reads them, unsigned and in the order of their values: a
/// signed image that goes below 0 starts at its minimum, so air stays below bone instead of
/// wrapping round 65536 above it.
template <typename T>
std::vector<uint16_t> UnsignedWorkingCopy(const T* pixels, size_t count) {
  // With pixels from -1000 to 3000 the foot is -1000, giving 0 to 4000. A signed image whose
  // minimum is 50 keeps a foot of 0 and is not shifted.
  int foot = 0;
  if (std::is_signed_v<T> && count > 0)
    foot = std::min<int>(0, *std::min_element(pixels, pixels + count));
  std::vector<uint16_t> working(count);
  // The subtraction is done in int and ends between 0 and 65535 even for the full signed range, so
  // the cast loses nothing.
  for (size_t i = 0; i < count; ++i) working[i] = static_cast<uint16_t>(pixels[i] - foot);
  return working;
}

/// Writes the enhanced values map(v) into the image, saturated at its type's ends, then the
/// marker values at pixels 1 and 2, which widen the scalar range the slider derives from
/// (smaller images have only those pixels that exist).
template <typename T, typename Map>
void StoreEnhanced(T* pixels, const std::vector<uint16_t>& working, Map map, T firstMarker) {
  // Clamping happens in double, before the cast, because converting an out-of-range floating value
  // to an integer type is undefined. A mapped 70535 becomes 32767 in a signed image and 65535 in
  // an unsigned one.
  constexpr double kLow = std::numeric_limits<T>::lowest(), kHigh = std::numeric_limits<T>::max();
  for (size_t i = 0; i < working.size(); ++i)
    pixels[i] = static_cast<T>(std::clamp(static_cast<double>(map(working[i])), kLow, kHigh));
  if (working.size() > 1) pixels[1] = firstMarker;
  if (working.size() > 2) pixels[2] = 0;
}

}  // namespace

// Without a main window nothing is mapped. The handlers capture this, so the object must outlive
// the window's use of them.
ContrastEnhancement::ContrastEnhancement(Links links) : links_(std::move(links)) {
  if (!links_.mainWindow) return;
  links_.mainWindow->MapMessage(UM_2D_ENHANCE, [this](WPARAM, LPARAM) { return On2DEnhance(); });
  links_.mainWindow->MapMessage(UM_APPLY_WINDOW_LEVEL,
                                [this](WPARAM, LPARAM) { return OnApplyWindowLevel(); });
}

void ContrastEnhancement::ReadPanContrastSettings() {
  if (StudyInfo.DataKind != kDataKindPanoramic) return;
  const std::wstring path = links_.configFile ? links_.configFile() : AppPaths::GetConfigFilePath();
  CfgFile config(path);
  // A fresh struct, so values from an earlier image don't linger where a key is missing.
  PanContrastSettings read;
  (void)config.ReadInt(L"PanContrast", L"ContrastEnhanceFirst", read.contrastEnhanceFirst);
  (void)config.ReadInt(L"PanContrast", L"RadiusForContrastEnhance", read.regions);
  (void)config.ReadInt(L"PanContrast", L"WinArfterContrastEnhance", read.windowAfter);
  (void)config.ReadInt(L"PanContrast", L"LevelArfterContrastEnhance", read.levelAfter);
  (void)config.ReadFloat(L"PanContrast", L"WeightOri", read.weightOriginal);
  // Only these three replace 0 by a default; for the first flag and the weight 0 is a valid value.
  if (read.regions == 0) read.regions = 8;
  if (read.windowAfter == 0) read.windowAfter = 8000;
  if (read.levelAfter == 0) read.levelAfter = 7250;
  // Stored before the message is sent, since Enhance reads settings_ while that message is being
  // handled.
  settings_ = read;
  if (settings_.contrastEnhanceFirst == 1 && links_.mainWindow)
    plat::SendMessage(links_.mainWindow->GetSafeHwnd(), UM_2D_ENHANCE, 0, 0);
}

LRESULT ContrastEnhancement::On2DEnhance() {
  if (enhanced_) {
    Restore();
  } else {
    Enhance();
  }
  // Comes after the pixels have changed in either direction, so a page showing pseudo colours is
  // told to apply them to the new values.
  if (I2DPage* page = links_.page2D ? links_.page2D() : nullptr) {
    auto* pageWindow = dynamic_cast<plat::WindowBase*>(page);
    if (page->IsPseudoColorOn() && pageWindow)
      plat::PostMessage(pageWindow->GetSafeHwnd(), UM_PSEUDO_COLOR, 1, 0);
  }
  return 1;
}

// Returns without setting enhanced_ when there is no usable image, so the next toggle tries to
// enhance again.
void ContrastEnhancement::Enhance() {
  vtkSmartPointer<vtkImageData> volume = zect::zd::GetCurrentVolume();
  size_t count = 0;
  int width = 0, height = 0;
  vtkDataArray* scalars = CurrentPixels(volume, count, width, height);
  if (!scalars) return;
  savedCentre_ = CurrentWindowLevel.Center;
  savedWidth_ = CurrentWindowLevel.Width;
  // The copy holds raw 16-bit patterns, whatever the sign of the type: a signed -1 is kept as
  // 65535 and goes back as the same bits.
  const auto* words = static_cast<const uint16_t*>(scalars->GetVoidPointer(0));
  savedPixels_.assign(words, words + count);
  volumetype::WithVolumeType(scalars->GetDataType(), [&]<typename T>(std::type_identity<T>) {
    T* pixels = static_cast<T*>(scalars->GetVoidPointer(0));
    std::vector<uint16_t> working = UnsignedWorkingCopy(pixels, count);
    if (StudyInfo.DataKind == kDataKindPanoramic) {
      zect::zd::EnhanceXrayImage(working.data(), width, height, settings_.regions,
                                 settings_.regions, settings_.weightOriginal);
      // Maps 0 to 2000, 7000 to 4000 and 65535 to 20724, so the result fits signed and unsigned
      // images alike.
      StoreEnhanced(
          pixels, working,
          [](uint16_t v) { return std::trunc(static_cast<double>(v) / 3.5 + 2000); }, T{32604});
      CurrentWindowLevel.Center = settings_.levelAfter;
      CurrentWindowLevel.Width = settings_.windowAfter;
    } else {
      zect::zd::EqualizeXrayTiles(working.data(), width, height, kTileSize, kClipFraction);
      // An image the tiles leave unchanged keeps its values: the offset must not wrap.
      StoreEnhanced(
          pixels, working, [](uint16_t v) { return std::trunc(static_cast<float>(v) + 5000.0f); },
          T{32500});
      const bool square2300 = width == 2300 && height == 2300;
      CurrentWindowLevel.Center = square2300 ? 19500 : 19000;
      CurrentWindowLevel.Width = square2300 ? 23500 : 15000;
    }
  });
  // Before the window is applied, because the slider is set up from the volume.
  MarkModified(volume);
  enhanced_ = true;
  SendApplyWindowLevel(CurrentWindowLevel.Center, CurrentWindowLevel.Width);
}

// The window and the flag go back even when the pixels cannot be written, so the next toggle
// enhances afresh.
void ContrastEnhancement::Restore() {
  vtkSmartPointer<vtkImageData> volume = zect::zd::GetCurrentVolume();
  size_t count = 0;
  int width = 0, height = 0;
  vtkDataArray* scalars = CurrentPixels(volume, count, width, height);
  // Only into the image the copy was taken of (same size); a new load drops the copy.
  if (scalars && !savedPixels_.empty() && savedPixels_.size() == count) {
    std::copy(savedPixels_.begin(), savedPixels_.end(),
              static_cast<uint16_t*>(scalars->GetVoidPointer(0)));
    MarkModified(volume);
  }
  // clear() alone would keep the memory of a whole image allocated.
  savedPixels_.clear();
  savedPixels_.shrink_to_fit();
  CurrentWindowLevel.Center = savedCentre_;
  CurrentWindowLevel.Width = savedWidth_;
  // Sent before the saved values are zeroed below.
  SendApplyWindowLevel(std::trunc(savedCentre_), std::trunc(savedWidth_));
  savedCentre_ = 0;
  savedWidth_ = 0;
  enhanced_ = false;
}

// OnApplyWindowLevel ignores both parameters and reads CurrentWindowLevel or the slider. The
// centre passes through a signed integer because converting a negative double straight to an
// unsigned type is undefined.
void ContrastEnhancement::SendApplyWindowLevel(double centre, double width) {
  if (!links_.mainWindow) return;
  plat::SendMessage(links_.mainWindow->GetSafeHwnd(), UM_APPLY_WINDOW_LEVEL,
                    static_cast<WPARAM>(static_cast<int64_t>(centre)), static_cast<LPARAM>(width));
}

LRESULT ContrastEnhancement::OnApplyWindowLevel() {
  IToolPanel* panel = links_.toolPanel ? links_.toolPanel() : nullptr;
  // Has to come first: the interval read below is the one this call sets up. Images that are
  // neither panoramic nor cephalometric stop after it.
  if (panel) panel->InitWindowLevelSlider();
  if (StudyInfo.DataKind != kDataKindPanoramic && StudyInfo.DataKind != kDataKindCephalometric)
    return 0;
  I2DPage* page = links_.page2D ? links_.page2D() : nullptr;
  if (!page) return 0;
  double lower = 0, upper = 0;
  if (panel && links_.sliderInterval && links_.sliderInterval(lower, upper)) {
    // An interval from 3250 to 11250 gives width 8000 and centre 7250; abs keeps the width
    // positive if the ends are swapped.
    page->SetWindowLevel(std::abs(upper - lower), (upper + lower) / 2);
  } else {
    page->SetWindowLevel(CurrentWindowLevel.Width, CurrentWindowLevel.Center);
  }
  return 0;
}
