#pragma once
// The scene property dialog (213): the four colours, the light and the four opacities of the
// 3D appearance. Every change goes into the settings at once (closing undoes nothing) and the
// main window is told by UM_3D_APPEARANCE_CHANGED (wParam 0 for a slider, 1 for a colour).
#include <array>

#include "platform/ui/Dialog.h"

struct AppSettings;
class QSlider;
namespace plat {
class CXColourPicker;
}

class CScenePropertyDlg : public plat::Dialog {
 public:
  static constexpr UINT IDD = 213;
  static constexpr int kColourPickerIds[4] = {1342, 1343, 1344, 1345};
  /// Ambient, diffuse, specular, specular power.
  static constexpr int kLightSliderIds[4] = {4268, 1266, 1267, 4238};
  /// 3D_MODEL_OPACITY_1 to _4.
  static constexpr int kOpacitySliderIds[4] = {5108, 5109, 5100, 5111};
  static constexpr int kShadeCheckId = 1335;  ///< on the option page that opens the dialog

  /// page: the option page that opens the dialog; its shading check box (1335) enables the
  /// light sliders. The main window above it receives the change messages.
  CScenePropertyDlg(AppSettings* settings, plat::WindowBase* page);

 protected:
  /// Language texts of dialog 213, then the controls from the settings.
  void OnInitDialog() override;

 private:
  /// A slider moved: every slider's value into the settings.
  void OnSliderMoved();
  LRESULT OnColourChanged(WPARAM colour, LPARAM pickerId);
  void NotifyMainWindow(WPARAM what);

  AppSettings* settings_;
  plat::WindowBase* page_;
  std::array<plat::CXColourPicker*, 4> pickers_{};
  std::array<QSlider*, 4> lightSliders_{};
  std::array<QSlider*, 4> opacitySliders_{};
};
