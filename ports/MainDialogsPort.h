#pragma once
// The dialogs the main menu and the panel open: the panoramic curve and nerve lists, the
// light box, the STL dialog and the registration wizard.

namespace plat {
class WindowBase;
}

/// Dialogs the main menu and the panel open.
class IMainDialogs {
 public:
  virtual ~IMainDialogs() = default;
  virtual void ShowPanCurveList(plat::WindowBase* owner) {}  ///< modal
  virtual void ShowNerveList(plat::WindowBase* owner) {}     ///< modal
  virtual void ShowLightBox(plat::WindowBase* owner) {}      ///< modal
  virtual void ShowStlDialog(plat::WindowBase* owner) {}     ///< modeless, topmost
  virtual void ShowRegistration(plat::WindowBase* owner) {}  ///< a new modeless wizard
};
