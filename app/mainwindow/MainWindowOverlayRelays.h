#pragma once
// The main window's relays of the nerve and implant messages: the nerve canals and implant
// sections redrawn in the CT page's 2D views, the nerve handles rebuilt, the end of a nerve
// drawing.
#include "platform/core/WinTypes.h"

class CTolvaneDlg;
class ImplantManager;

class MainWindowOverlayRelays {
 public:
  explicit MainWindowOverlayRelays(CTolvaneDlg& window) : window_(window) {}
  /// Maps the messages on the window.
  void Map();

  /// UM_NERVES_CHANGED (wParam view id or 0 for all): 0 when there is nothing to draw.
  LRESULT OnNervesChanged(WPARAM viewId);
  /// UM_NERVE_HANDLES_CHANGED (wParam view id or 0, lParam nerve index or 0): 0 unless a nerve
  /// button is pressed.
  LRESULT OnNerveHandlesChanged(WPARAM viewId, LPARAM nerve);
  /// UM_NERVE_DRAW_END: the drawing button lets go and the drawn nerve joins the list.
  LRESULT OnNerveDrawEnd();
  /// UM_IMPLANTS_CHANGED: every 2D view's implant sections rebuilt (the aligned views while
  /// button 1179 is down); on a 2D image the X-ray view's.
  LRESULT OnImplantsChanged();

 private:
  bool Pressed(int buttonId) const;
  void ShowXraySections(ImplantManager& implants);
  CTolvaneDlg& window_;
};
