/*
 * Declares the page whose slider, colour picker and check box hold the edits until StoreSettings
 * copies them out.
 */
#pragma once
// Panoramic curve options (dialog 191): surface colour and opacity, processed panorama.
#include "app/options/COptionChildDlg.h"

class QCheckBox;
class QLabel;
class QSlider;
namespace plat {
class CXColourPicker;
}

class COptionPanDlg : public COptionChildDlg {
 public:
  static constexpr UINT IDD = 191;
  COptionPanDlg(AppSettings* settings, plat::WindowBase* parent);

  void LoadSettings() override;
  void StoreSettings() override;

 private:
  // Shows the slider position as the opacity it stands for: position 53 reads 0.53.
  void UpdateLabels();

  plat::CXColourPicker* colour_;
  QSlider* opacitySlider_;
  QLabel* opacityLabel_;
  QCheckBox* processed_;
};
