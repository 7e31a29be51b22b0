#pragma once
// The lens pane (dialog 239): six radio buttons choose the 2D page's lens mode and three
// sliders set the parameters of Gamma, Gaussian Blur and USM Sharpen. It posts
// UM_LENS_MODE (mode, the parameter's value) and UM_LENS_HOVER to its owner, the view
// window; the value travels in the message, never a pointer into this pane.
#include "platform/ui/Dialog.h"

class QGroupBox;
class QLabel;
class QMouseEvent;
class QRadioButton;
class QSlider;

class CFlashlightPane : public plat::Dialog {
 public:
  static constexpr UINT IDD = 239;
  static constexpr int kGroupId = 1425;
  static constexpr int kGammaButton = 1435, kGammaSlider = 1436, kGammaText = 1437;
  static constexpr int kEmbossButton = 1426;
  static constexpr int kEqualizeButton = 1430;
  static constexpr int kBlurButton = 1427, kBlurSlider = 1431, kBlurText = 1432;
  static constexpr int kSharpenButton = 1428, kSharpenSlider = 1433, kSharpenText = 1434;
  static constexpr int kInverseButton = 1429;

  explicit CFlashlightPane(plat::WindowBase* parent = nullptr);

  void SetOwner(HWND owner) { owner_ = owner; }
  /// The dialog's language texts again (after a change of language).
  void ApplyLanguage();
  /// Modes 1 to 6 act exactly as a click on that mode's radio button; others do nothing.
  void SelectMode(int mode);

  int GetMode() const { return mode_; }
  float GetGamma() const { return gamma_; }
  float GetBlur() const { return blur_; }
  float GetSharpen() const { return sharpen_; }
  QSlider* GetSlider(int controlId) const;

 protected:
  void OnInitDialog() override;
  /// The pointer over the pane hides the lens.
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  struct ModeControls {
    int mode;
    int buttonId;
    int sliderId;  ///< 0 for modes without a parameter
    QRadioButton* button;
    QSlider* slider;  ///< null for modes without a parameter
    QLabel* text;
    float* value;
  };
  ModeControls* Controls(int mode);
  void OnModeButton(int mode);
  void OnSliderScrolled(QSlider* slider);
  void PostLensMode();
  void SetValueText(const ModeControls& controls);

  HWND owner_ = 0;
  int mode_ = 0;
  float blur_ = 5.0f;
  float sharpen_ = 10.0f;
  float gamma_ = 0.5f;
  QGroupBox* group_ = nullptr;
  ModeControls modes_[6] = {};
};
