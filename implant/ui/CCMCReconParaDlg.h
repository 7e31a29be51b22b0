#pragma once
// The surface-model pane of the 3D view (dialog 222): the iso-surface on or off, its threshold,
// opacity and colour. It computes nothing: each change posts UM_ISO_SURFACE to the main window
// (-1 with the box state; 0 recolour and 1 rebuild with a copy of the pane's values). A slider
// sends when its change ends: a drag on the release, a click in the groove, a key or the wheel
// once they pause (a burst sends its last value once). A threshold change that ends while the
// main window still builds a surface is dropped.
#include <functional>

#include "ports/SurfacePorts.h"
#include "platform/ui/Dialog.h"

class QCheckBox;
class QSlider;
class QTimer;
namespace plat {
class CXColourPicker;
}

class CCMCReconParaDlg : public plat::Dialog, public IIsoSurfacePane {
 public:
  static constexpr UINT IDD = 222;
  static constexpr int kShowId = 1335, kThresholdId = 1388, kOpacityId = 1389;
  static constexpr int kColourId = 3044, kCloseId = 1375;
  /// A change by key, wheel or groove click ends when no other follows within this time.
  static constexpr int kSettleMs = 200;

  struct Links {
    HWND mainWindow = 0;              ///< receives UM_ISO_SURFACE
    std::function<bool()> isBusy;     ///< a surface build is running; empty: never
  };

  CCMCReconParaDlg(plat::WindowBase* parent, Links links);
  ~CCMCReconParaDlg() override;

  int ThresholdPosition() const override;
  int OpacityPosition() const override;
  COLORREF SurfaceColour() const override;
  bool ShowChecked() const override;

  void OnShowClicked();
  void OnOpacityReleased();
  void OnThresholdReleased();

 protected:
  void OnInitDialog() override;
  void OnCancel() override { EndDialog(IDCANCEL); }

 private:
  void PostValues(WPARAM command);
  /// A key, wheel or groove change of slider: sent once the slider settles.
  void OnSliderAction(QSlider* slider, QTimer* settle, int action);

  Links links_;
  QCheckBox* show_;
  QSlider* threshold_;
  QSlider* opacity_;
  plat::CXColourPicker* colour_;
  QTimer* thresholdSettle_;
  QTimer* opacitySettle_;
};
