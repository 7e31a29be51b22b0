#pragma once
// The post-processing pane (dialog 232): switches a view's smoothing/sharpening filter on
// and off and sets its signed amount (-8..+8). It posts UM_IMAGE_FILTER and
// UM_IMAGE_FILTER_OFF to the view window, and UM_PSMODE_CLOSED to the view's pane once
// another window is activated, upon which the pane destroys it.
#include "platform/ui/Dialog.h"

class QCheckBox;
class QComboBox;
class QSlider;

class CImgPSModeDlg : public plat::Dialog {
 public:
  static constexpr UINT IDD = 232;
  static constexpr int kEnableCheck = 1335;
  static constexpr int kModeText = 1406;
  static constexpr int kModeCombo = 1405;
  static constexpr int kAmountSlider = 1407;
  static constexpr int kNeutralPosition = 8;

  explicit CImgPSModeDlg(plat::WindowBase* parent = nullptr);

  /// The view's filter as it stands, filled in before Create: the view window (target),
  /// its last mode and amount and whether its filter is on.
  void SetViewFilter(HWND target, int mode, int amount, bool enabled);

  QCheckBox* GetEnableCheck() const { return enable_; }
  QComboBox* GetModeCombo() const { return combo_; }
  QSlider* GetAmountSlider() const { return slider_; }
  int GetMode() const { return mode_; }

 protected:
  void OnInitDialog() override;
  bool event(QEvent* event) override;

 private:
  void OnEnableClicked();
  void OnSliderScrolled();
  void EnableFilterControls(bool on);

  QComboBox* combo_ = nullptr;
  QSlider* slider_ = nullptr;
  QCheckBox* enable_ = nullptr;
  int mode_ = 0;
  int amount_ = 0;
  HWND target_ = 0;
  bool enabled_ = false;
};
