#pragma once
// General options (dialog 210): wheel step, exact moves, 3D cut plane, shared data.
#include "app/options/COptionChildDlg.h"

class QCheckBox;
class QLabel;
class QSlider;

class COptionGeneralDlg : public COptionChildDlg {
 public:
  static constexpr UINT IDD = 210;
  COptionGeneralDlg(AppSettings* settings, plat::WindowBase* parent);

  void LoadSettings() override;
  void StoreSettings() override;

 private:
  void UpdateLabels();

  QSlider* stepSlider_;
  QLabel* stepLabel_;
  QCheckBox* exactMove_[4];
  QCheckBox* cutPlaneFrom2D_;
  QCheckBox* shareData_;
};
