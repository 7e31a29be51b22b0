#pragma once
// The dialogs the main menu and panel open that the image workspaces provide: the light box
// (32878), the panoramic curve list (1051) and the nerve list (1071).
#include "app/ports/MainWindowParts.h"

class MainDialogs : public IMainDialogs {
 public:
  /// main: the window whose CT page and nerve manager the lists edit.
  explicit MainDialogs(IMainWindow& main) : main_(main) {}

  /// The white full-screen light box, modal over owner until a click.
  void ShowLightBox(plat::WindowBase* owner) override;
  /// The CT page's curves; nothing without a CT page.
  void ShowPanCurveList(plat::WindowBase* owner) override;
  /// The main window's nerves; nothing without a nerve manager.
  void ShowNerveList(plat::WindowBase* owner) override;

 private:
  IMainWindow& main_;
};
