#pragma once
// Cross-section options (dialog 192): slice length and spacing.
#include "app/options/COptionChildDlg.h"

class QLabel;
class QSlider;

class COptionSliceDlg : public COptionChildDlg {
 public:
  static constexpr UINT IDD = 192;
  COptionSliceDlg(AppSettings* settings, plat::WindowBase* parent);

  void LoadSettings() override;
  void StoreSettings() override;

 private:
  void UpdateLengthLabel();
  /// In mm: the spacing in pixels times the first pixel spacing of the loaded data set
  /// (0 before one is loaded).
  void UpdateSpacingLabel();

  QSlider* lengthSlider_;
  QLabel* lengthLabel_;
  QSlider* spacingSlider_;
  QLabel* spacingLabel_;
};
