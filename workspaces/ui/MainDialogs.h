#pragma once
// The dialogs the main menu and panel open that the image workspaces provide: the light box
// (32878), the panoramic curve list (1051) and the nerve list (1071); and the surface-object
// dialogs (32910, 32912).
#include <memory>

#include "ports/MainDialogsPort.h"
#include "ports/MainWindowPort.h"

class SurfaceDialogs;

class MainDialogs : public IMainDialogs {
 public:
  /// main: the window whose CT page and nerve manager the lists edit.
  explicit MainDialogs(IMainWindow& main);
  ~MainDialogs() override;

  /// The white full-screen light box, modal over owner until a click.
  void ShowLightBox(plat::WindowBase* owner) override;
  /// The CT page's curves; nothing without a CT page.
  void ShowPanCurveList(plat::WindowBase* owner) override;
  /// The main window's nerves; nothing without a nerve manager.
  void ShowNerveList(plat::WindowBase* owner) override;
  /// The STL object list, modeless and topmost; nothing without the main window's list.
  void ShowStlDialog(plat::WindowBase* owner) override;
  /// A new registration wizard over the main window's surface objects.
  void ShowRegistration(plat::WindowBase* owner) override;

  SurfaceDialogs& Surfaces() { return *surfaces_; }

 private:
  IMainWindow& main_;
  std::unique_ptr<SurfaceDialogs> surfaces_;
};
