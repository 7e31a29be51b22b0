#pragma once
// The File menu's capture commands on the main window. A menu's command arrives once the menu
// is told to close, while the screen still shows the menu over the windows until they have
// drawn themselves again there: the screen capture first has them draw.
#include <functional>

namespace plat {
class WindowBase;
}

/// Maps the screen capture (32892: captureScreen, run once the windows have drawn again) and
/// the window capture (32896) on window.
void MapCaptureCommands(plat::WindowBase& window, std::function<void()> captureScreen);
