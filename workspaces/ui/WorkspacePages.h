#pragma once
// The workspace pages the main window's page factory makes.
#include <memory>

#include "platform/core/WinTypes.h"

class TabPageDialog;
namespace plat {
class WindowBase;
}

/// The page of a dialog number that exists as its own class (134: the 2D X-ray page), or
/// null, so the caller makes a plain page.
std::unique_ptr<TabPageDialog> MakeWorkspacePage(UINT idd, plat::WindowBase* tabControl);
