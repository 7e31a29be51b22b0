#pragma once
// The dialogs the main menu opens that the image workspaces provide: the light box (32878).
#include "app/ports/MainWindowParts.h"

class MainDialogs : public IMainDialogs {
 public:
  /// The white full-screen light box, modal over owner until a click.
  void ShowLightBox(plat::WindowBase* owner) override;
};
