#pragma once
// What the option pages take from the rest of the program.
#include <functional>

namespace plat {
class WindowBase;
}

struct OptionsServices {
  /// Opens the 3D view's scene property dialog (dialog 213) modally over the 3D page
  /// (its button 1336); empty: the button does nothing.
  std::function<void(plat::WindowBase* page)> openSceneProperties;
  /// SMB port of the share test; 0 is the standard port (tests run smbd elsewhere).
  int sharePort = 0;
};
