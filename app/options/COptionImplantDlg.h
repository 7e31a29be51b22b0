/*
 * Declares a page whose edited values stay in the colour picker and slider until StoreSettings;
 * the label just mirrors the slider and is never read back.
 */
#pragma once
// Implant options (dialog 195): tooth colour and axis line length.
#include "app/options/COptionChildDlg.h"

class QLabel;
class QSlider;
namespace plat {
class CXColourPicker;
}

class COptionImplantDlg : public COptionChildDlg {
 public:
  static constexpr UINT IDD = 195;
  COptionImplantDlg(AppSettings* settings, plat::WindowBase* parent);

  void LoadSettings() override;
  void StoreSettings() override;

 private:
  void UpdateLabels();

  plat::CXColourPicker* colour_;
  QSlider* lineSlider_;
  QLabel* lineLabel_;
};
