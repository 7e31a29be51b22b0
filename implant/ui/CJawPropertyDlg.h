#pragma once
// The jaw display panel of the 3D view's pane (dialog 246): visibility, colour and
// transparency (0..10, 10 = clear) of the upper jaw (the scene's surface actor) and of the
// lower jaw (the jaw handle). Without an occlusion scene its controls are disabled.
#include <functional>

#include "platform/ui/Dialog.h"

class OcclusionScene;
class QCheckBox;
class QSlider;
namespace plat {
class CXColourPicker;
}

class CJawPropertyDlg : public plat::Dialog {
 public:
  static constexpr UINT IDD = 246;
  static constexpr int kUpperShowId = 1335, kUpperColourId = 1445, kUpperClearId = 1453;
  static constexpr int kLowerShowId = 1448, kLowerColourId = 1450, kLowerClearId = 1108;
  static constexpr int kApplyId = 1447;

  /// scene: the main window's scene now (null while none exists); render: the 3D view.
  CJawPropertyDlg(plat::WindowBase* parent, std::function<OcclusionScene*()> scene,
                  std::function<void()> render);
  ~CJawPropertyDlg() override;

  /// The controls from the jaws (each time the pane shows the panel).
  void UpdateControls();
  void OnApply();

 protected:
  void OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override { EndDialog(IDCANCEL); }

 private:
  std::function<OcclusionScene*()> scene_;
  std::function<void()> render_;
  QCheckBox* show_[2];
  plat::CXColourPicker* colour_[2];
  QSlider* clear_[2];
};
