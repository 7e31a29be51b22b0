#pragma once
// 3D rendering options (dialog 209): the 3D model, shading, scene properties, display
// memory share, default display mode and level of detail.
#include "app/options/COptionChildDlg.h"
#include "app/options/OptionsServices.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

class COption3DRenderDlg : public COptionChildDlg {
 public:
  static constexpr UINT IDD = 209;
  /// mainWindow receives UM_3D_APPEARANCE_CHANGED when the shading box is clicked (0: none).
  COption3DRenderDlg(AppSettings* settings, plat::WindowBase* parent,
                     const OptionsServices& services, HWND mainWindow);

  void LoadSettings() override;
  void StoreSettings() override;

 private:
  void EnableModelControls(bool enable);
  /// Applies the shading at once: the setting changes and the main window rebuilds the 3D
  /// transfer functions, whatever the dialog's outcome.
  void OnShadeClicked();
  void UpdateLabels();

  OptionsServices services_;
  HWND mainWindow_;
  QCheckBox* showModel_;
  QCheckBox* shade_;
  QPushButton* sceneButton_;
  QSlider* memorySlider_;
  QLabel* memoryRatioLabel_;
  QLineEdit* memorySizeEdit_;
  QComboBox* modelType_;
  QComboBox* detailLevel_;
};
