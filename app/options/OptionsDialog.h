#pragma once
// The entry of the Options > Settings command (32828).
#include "app/options/OptionsServices.h"

struct AppSettings;
namespace plat {
class WindowBase;
}

/// Runs the options dialog modally over parent (the main window, which also receives
/// UM_3D_APPEARANCE_CHANGED when the 3D page's shading box is clicked) on settings; OK stores
/// the pages into settings (in memory only). Returns IDOK or IDCANCEL.
int RunOptionsDialog(plat::WindowBase* parent, AppSettings& settings,
                     const OptionsServices& services = {});
