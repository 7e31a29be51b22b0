/*
 * Declares a page that holds no copy of its values: the picker and slider carry them between
 * loading and storing, and the label repeats the slider.
 */
#pragma once
// Nerve canal options (dialog 193): tube colour and diameter.
#include "app/options/COptionChildDlg.h"

class QLabel;
class QSlider;
namespace plat {
class CXColourPicker;
}

class COptionNerveDlg : public COptionChildDlg {
 public:
  static constexpr UINT IDD = 193;
  COptionNerveDlg(AppSettings* settings, plat::WindowBase* parent);

  void LoadSettings() override;
  void StoreSettings() override;

 private:
  void UpdateLabels();

  plat::CXColourPicker* colour_;
  QSlider* radiusSlider_;
  QLabel* radiusLabel_;
};
